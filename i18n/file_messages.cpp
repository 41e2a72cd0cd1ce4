/*
 * Words the messages of failed file operations in the current language. Each public function
 * builds the opening text; those that get a system error pass it to WithCause, which appends the
 * reason that CauseText picks. A cause without a text of its own is shown by its number.
 */
#include "i18n/file_messages.h"

#include <cerrno>
#include <cstring>

#include "i18n/translatable_texts.h"

namespace tilor::i18n {
namespace {

// The cause in words, or nullptr for a system error without a text of its own.
const ResourceString* CauseText(int systemError, exports::FileRefusal refusal) {
  // The refusal is looked at first and wins over systemError, which may then hold anything. kNone
  // leaves the switch and lets the errno value decide.
  switch (refusal) {
    case exports::FileRefusal::kWriteProtected:
      return &rsErrWriteProtected;
    case exports::FileRefusal::kNotRegularFile:
      return &rsErrNotRegularFile;
    case exports::FileRefusal::kNotFolder:
      return &rsErrNotFolder;
    case exports::FileRefusal::kSymbolicLink:
      return &rsErrSymbolicLink;
    case exports::FileRefusal::kNone:
      break;
  }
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
    // An exhausted quota and a file beyond the size limit share the text of a full disk.
    case EDQUOT:
    case EFBIG:
      return &rsErrDiskFull;
    case ENAMETOOLONG:
      return &rsErrNameTooLong;
    case EISDIR:
      return &rsErrIsFolder;
    case ENOMEM:
      return &rsErrOutOfMemory;
    // Also reached for 0, which WithCause must therefore tell apart from an unknown error.
    default:
      return nullptr;
  }
}

// `message`, then ": " and the cause when there is one.
std::string WithCause(std::string message, int systemError, exports::FileRefusal refusal) {
  if (const ResourceString* cause = CauseText(systemError, refusal)) {
    return message + ": " + Current(*cause);
  }
  // No refusal and no errno: the message stands without a cause.
  if (systemError == 0) return message;
  // strerrordesc_np: the description in English whatever the process locale.
  const char* description = ::strerrordesc_np(systemError);
  // EIO, which is 5 on Linux, has no text above and ends as ": ", the rsErrSystem text, then "5
  // (Input/output error)".
  message += ": " + Current(rsErrSystem) + " " + std::to_string(systemError);
  // glibc returns null for a number it does not know; the number then stands alone.
  if (description != nullptr) message += std::string(" (") + description + ")";
  return message;
}

}  // namespace

std::string FileCreateMessage(const std::string& path, int systemError,
                              exports::FileRefusal refusal) {
  return WithCause(Current(rsErrCreateFile) + " \"" + path + "\"", systemError, refusal);
}

std::string OutputWriteMessage(int systemError) {
  return WithCause(Current(rsErrWriteOutput), systemError, exports::FileRefusal::kNone);
}

// The problem is appended as it is, without a lookup of a translation.
std::string FileReadMessage(const std::string& path, const std::string& problem) {
  return Current(rsErrReadFile) + " \"" + path + "\": " + problem;
}

// The same text serves as the cause for ENOMEM in CauseText.
std::string OutOfMemoryMessage() {
  return Current(rsErrOutOfMemory);
}

}  // namespace tilor::i18n
