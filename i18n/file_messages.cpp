#include "i18n/file_messages.h"

#include <cerrno>
#include <cstring>

#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

// The cause in words, or nullptr for a system error without a text of its own.
const ResourceString* CauseText(int systemError, bool writeProtected) {
  if (writeProtected) return &rsErrWriteProtected;
  switch (systemError) {
    case ENOENT:
    case ENOTDIR:
      return &rsErrNoFolder;
    case EACCES:
    case EPERM:
      return &rsErrNoPermission;
    case EROFS:
      return &rsErrReadOnlyFs;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return &rsErrDiskFull;
    case ENAMETOOLONG:
      return &rsErrNameTooLong;
    case EISDIR:
      return &rsErrIsFolder;
    case ENOMEM:
      return &rsErrOutOfMemory;
    default:
      return nullptr;
  }
}

}  // namespace

std::string FileCreateMessage(const std::string& path, int systemError, bool writeProtected) {
  std::string message = Current(rsErrCreateFile) + " \"" + path + "\"";
  if (const ResourceString* cause = CauseText(systemError, writeProtected)) {
    return message + ": " + Current(*cause);
  }
  if (systemError == 0) return message;
  // strerrordesc_np: the description in English whatever the process locale.
  const char* description = ::strerrordesc_np(systemError);
  message += ": " + Current(rsErrSystem) + " " + std::to_string(systemError);
  if (description != nullptr) message += std::string(" (") + description + ")";
  return message;
}

std::string FileReadMessage(const std::string& path, const std::string& problem) {
  return Current(rsErrReadFile) + " \"" + path + "\": " + problem;
}

std::string OutOfMemoryMessage() {
  return Current(rsErrOutOfMemory);
}

}  // namespace tilor::i18n
