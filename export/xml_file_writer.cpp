// WriteXmlFile: the serialised document goes to a temporary file beside the
// target, which replaces the target in one rename only once it is complete.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string_view>

#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

// Permissions asked for a new file; open() applies the umask as for any new file.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr char kTempNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kTempSuffixLength = 6;
constexpr int kTempNameAttempts = 100;

// The temporary file: closed and removed on destruction unless it was renamed.
struct TemporaryFile {
  std::string path;
  int fd = -1;
  bool renamed = false;

  ~TemporaryFile() {
    if (fd >= 0) ::close(fd);
    if (!renamed && !path.empty()) ::unlink(path.c_str());
  }

  bool Close() {
    const int result = ::close(fd);
    fd = -1;
    return result == 0;
  }
};

// Replacing a symbolic link would cut it off; write to the file it names.
std::string ResolvedTarget(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a dangling link is replaced as it is
  std::string target = resolved;
  std::free(resolved);
  return target;
}

std::string RandomSuffix() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kTempNameChars) - 2);
  std::string suffix;
  for (int i = 0; i < kTempSuffixLength; ++i) suffix += kTempNameChars[pick(generator)];
  return suffix;
}

// Creates ".NAME.XXXXXX" in the target's folder, so that the final rename
// never crosses a file system.
bool CreateTemporaryBeside(const std::string& target, TemporaryFile& temp) {
  const size_t slash = target.rfind('/');
  const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string prefix = target.substr(0, baseStart) + "." + target.substr(baseStart) + ".";
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = prefix + RandomSuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      temp.path = name;
      temp.fd = fd;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A replaced file keeps its permissions; a new one keeps those open() gave it.
bool KeepPermissionsOf(const std::string& target, int fd) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return true;
  return ::fchmod(fd, status.st_mode & kPermissionBits) == 0;
}

}  // namespace

FileCreateError::FileCreateError(const std::string& path)
    : std::runtime_error("Unable to create file \"" + path + "\""), path_(path) {}

void WriteXmlFile(const pugi::xml_document& document, const std::string& path) {
  const std::string bytes = SerializeXml(document);
  const std::string target = ResolvedTarget(path);
  TemporaryFile temp;
  if (!CreateTemporaryBeside(target, temp) || !WriteAll(temp.fd, bytes) ||
      !KeepPermissionsOf(target, temp.fd) || ::fsync(temp.fd) != 0 || !temp.Close() ||
      ::rename(temp.path.c_str(), target.c_str()) != 0) {
    throw FileCreateError(path);
  }
  temp.renamed = true;
}

}  // namespace tilor::exports
