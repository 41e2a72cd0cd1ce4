// WriteFileSafely: the bytes go to a temporary file in the target's folder,
// which replaces the target in one rename only once it is complete.
//
// The temporary file is anonymous (O_TMPFILE) where the file system has such
// files: a save killed while writing then leaves nothing behind. It gets a
// short name only once complete, for the rename; a save killed in that moment,
// or a save on a file system without anonymous files, leaves a short name
// ".tilor-XXXXXX.tmp" that the next save to the same folder removes once it
// is stale. The short name also fits beside a target whose name is already at
// the longest a folder allows.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string_view>

#include "export/xml_serializer.h"

namespace tilor::exports {
namespace {

// Permissions asked for a new file; open() applies the umask as for any new file.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::string_view kTempPrefix = ".tilor-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr char kTempNameChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kTempRandomLength = 6;
constexpr int kTempNameAttempts = 100;
// A named temporary file untouched for this long belongs to no running save:
// a save writes its file continuously and renames it as soon as it is done.
constexpr time_t kStaleTemporarySeconds = 60 * 60;
constexpr char kProcSelfFd[] = "/proc/self/fd/";

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileCreateError(path, error);
}

// The temporary file: closed, and unlinked if it got a name, on destruction
// unless it was renamed over the target.
struct TemporaryFile {
  int fd = -1;
  std::string name;  // empty while anonymous
  bool renamed = false;

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd >= 0) ::close(fd);
    if (!renamed && !name.empty()) ::unlink(name.c_str());
  }
};

// Writes to the temporary file; a failed write throws with its cause.
class DescriptorSink : public ByteSink {
 public:
  DescriptorSink(int fd, const std::string& path) : fd_(fd), path_(path) {}
  void Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) Fail(path_, errno);
      if (written == 0) Fail(path_, ENOSPC);
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

 private:
  int fd_;
  const std::string& path_;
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

std::string FolderOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return target.substr(0, slash);
}

std::string RandomTemporaryName() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kTempNameChars) - 2);
  std::string name(kTempPrefix);
  for (size_t i = 0; i < kTempRandomLength; ++i) name += kTempNameChars[pick(generator)];
  name += kTempSuffix;
  return name;
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempRandomLength + kTempSuffix.size()) return false;
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  const std::string_view random = name.substr(kTempPrefix.size(), kTempRandomLength);
  return random.find_first_not_of(kTempNameChars) == std::string_view::npos;
}

// Removes the temporary files of saves that were killed: this writer's own
// names, regular files of this user, untouched for kStaleTemporarySeconds.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(directory)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    struct stat status {};
    if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (now - status.st_mtime < kStaleTemporarySeconds) continue;
    ::unlinkat(::dirfd(directory), entry->d_name, 0);
  }
  ::closedir(directory);
}

// An error of O_TMPFILE that says only that this file system (or kernel) has
// no anonymous files; any other error is the folder's and final.
bool AnonymousFilesUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

std::string PathIn(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Opens the temporary file: anonymous where possible, else named.
void OpenTemporary(const std::string& path, const std::string& folder, TemporaryFile& temp) {
#ifdef O_TMPFILE
  temp.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  if (temp.fd >= 0) return;
  if (!AnonymousFilesUnsupported(errno)) Fail(path, errno);
#endif
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = PathIn(folder, RandomTemporaryName());
    temp.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (temp.fd >= 0) {
      temp.name = name;
      return;
    }
    if (errno != EEXIST) Fail(path, errno);
  }
  Fail(path, EEXIST);
}

// Gives the complete anonymous file a short name beside the target. The link
// goes through /proc/self/fd, which needs no privilege; without /proc,
// AT_EMPTY_PATH, which needs one.
void NameTemporary(const std::string& path, const std::string& folder, TemporaryFile& temp) {
  if (!temp.name.empty()) return;
  const std::string procPath = kProcSelfFd + std::to_string(temp.fd);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = PathIn(folder, RandomTemporaryName());
    int result = ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (result != 0 && errno == ENOENT) {
      result = ::linkat(temp.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    }
    if (result == 0) {
      temp.name = name;
      return;
    }
    if (errno != EEXIST) Fail(path, errno);
  }
  Fail(path, EEXIST);
}

// A replaced file keeps its owner and group where this writer may set them
// (a writer without the privilege keeps its own), then its permissions; a new
// file keeps those open() gave it.
void KeepOwnerAndPermissions(const std::string& path, const struct stat* existing, int fd) {
  if (existing == nullptr) return;
  if (::fchown(fd, existing->st_uid, existing->st_gid) != 0 && errno != EPERM) Fail(path, errno);
  if (::fchmod(fd, existing->st_mode & kPermissionBits) != 0) Fail(path, errno);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is made durable where the file system allows
  ::close(fd);
}

}  // namespace

FileCreateError::FileCreateError(const std::string& path, int systemError, FileRefusal refusal)
    : std::runtime_error("Unable to create file \"" + path + "\""),
      path_(path),
      systemError_(systemError),
      refusal_(refusal) {}

namespace {

// What a save finds at its target before writing.
struct Target {
  std::string path;    // as the caller named it, for messages
  std::string target;  // the file replaced
  std::string folder;
  struct stat existing {};
  bool exists = false;
};

// Refuses a target that a save must leave alone.
Target CheckTarget(const std::string& path, const std::string& resolved) {
  Target t;
  t.path = path;
  t.target = resolved;
  t.exists = ::stat(resolved.c_str(), &t.existing) == 0;
  // A missing file is what a save makes; any other failure (a name too long,
  // a folder that cannot be searched) is the save's.
  if (!t.exists && errno != ENOENT) Fail(path, errno);
  if (t.exists && S_ISDIR(t.existing.st_mode)) Fail(path, EISDIR);
  // The rename would put a regular file in place of a device node or a pipe
  // (a privileged writer may replace /dev/full), and whoever reads there
  // would never see the file.
  if (t.exists && !S_ISREG(t.existing.st_mode)) {
    throw FileCreateError(path, 0, FileRefusal::kNotRegularFile);
  }
  // The mode bits decide, not access(): a privileged writer may write anything,
  // but a file marked read-only is kept as its owner asked.
  if (t.exists && (t.existing.st_mode & kWriteBits) == 0) {
    throw FileCreateError(path, EACCES, FileRefusal::kWriteProtected);
  }
  t.folder = FolderOf(resolved);
  return t;
}

// Writes the complete temporary file of `t`, named and closed, ready for the
// rename.
void WriteTemporary(const Target& t, const ByteProducer& produce, TemporaryFile& temp) {
  RemoveStaleTemporaries(t.folder);
  OpenTemporary(t.path, t.folder, temp);
  DescriptorSink sink(temp.fd, t.path);
  produce(sink);
  KeepOwnerAndPermissions(t.path, t.exists ? &t.existing : nullptr, temp.fd);
  if (::fsync(temp.fd) != 0) Fail(t.path, errno);
  NameTemporary(t.path, t.folder, temp);
  const int fd = temp.fd;
  temp.fd = -1;
  if (::close(fd) != 0) Fail(t.path, errno);
}

// A second name for an existing target, so that it can be put back.
std::string KeepAside(const Target& t) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = PathIn(t.folder, RandomTemporaryName());
    if (::link(t.target.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) Fail(t.path, errno);
  }
  Fail(t.path, EEXIST);
}

}  // namespace

void FolderSyncs::Add(const std::string& folder) {
  const std::lock_guard lock(mutex_);
  folders_.insert(folder);
}

void FolderSyncs::SyncAll() {
  std::set<std::string> folders;
  {
    const std::lock_guard lock(mutex_);
    folders.swap(folders_);
  }
  for (const std::string& folder : folders) SyncFolder(folder);
}

std::vector<std::string> FolderSyncs::Pending() const {
  const std::lock_guard lock(mutex_);
  return {folders_.begin(), folders_.end()};
}

namespace {

void SyncOrDefer(const std::string& folder, FolderSyncs* deferred) {
  if (deferred != nullptr) {
    deferred->Add(folder);
  } else {
    SyncFolder(folder);
  }
}

}  // namespace

void WriteFileSafely(const std::string& path, const ByteProducer& produce, FolderSyncs* deferred) {
  const Target t = CheckTarget(path, ResolvedTarget(path));
  TemporaryFile temp;
  WriteTemporary(t, produce, temp);
  if (::rename(temp.name.c_str(), t.target.c_str()) != 0) Fail(path, errno);
  temp.renamed = true;
  SyncOrDefer(t.folder, deferred);
}

void WriteFilesTogether(const std::vector<FileToWrite>& files, FolderSyncs* deferred) {
  std::vector<Target> targets;
  for (const FileToWrite& file : files) {
    struct stat link {};
    if (::lstat(file.path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      throw FileCreateError(file.path, 0, FileRefusal::kSymbolicLink);
    }
    targets.push_back(CheckTarget(file.path, file.path));
  }
  std::vector<std::unique_ptr<TemporaryFile>> temps;
  for (size_t k = 0; k < files.size(); ++k) {
    temps.push_back(std::make_unique<TemporaryFile>());
    WriteTemporary(targets[k], files[k].produce, *temps.back());
  }
  // Every file is complete: each existing target is kept aside under a
  // second name until all are in place.
  std::vector<TemporaryFile> aside(files.size());
  size_t placed = 0;
  int error = 0;
  for (; placed < files.size(); ++placed) {
    const Target& t = targets[placed];
    try {
      if (t.exists) aside[placed].name = KeepAside(t);
    } catch (const FileCreateError& failure) {
      error = failure.systemError();
      break;
    }
    if (::rename(temps[placed]->name.c_str(), t.target.c_str()) != 0) {
      error = errno;
      break;
    }
    temps[placed]->renamed = true;
  }
  if (placed < files.size()) {
    // Back as they were: the old file where there was one, none where none.
    for (size_t k = 0; k < placed; ++k) {
      if (!aside[k].name.empty()) {
        if (::rename(aside[k].name.c_str(), targets[k].target.c_str()) == 0) {
          aside[k].renamed = true;
        }
      } else {
        ::unlink(targets[k].target.c_str());
      }
    }
    Fail(targets[placed].path, error);
  }
  // Each folder once: the files of a result mostly share one.
  FolderSyncs folders;
  for (const Target& t : targets) folders.Add(t.folder);
  if (deferred != nullptr) {
    for (const std::string& folder : folders.Pending()) deferred->Add(folder);
  } else {
    folders.SyncAll();
  }
}

void WriteXmlFile(const pugi::xml_document& document, const std::string& path) {
  WriteFileSafely(path, [&](ByteSink& sink) { SerializeXml(document, sink); });
}

namespace {

class CheckedStreamSink : public ByteSink {
 public:
  CheckedStreamSink(std::ostream& out, const std::string& displayName)
      : out_(out), displayName_(displayName) {}
  void Write(std::string_view bytes) override {
    errno = 0;
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check();
  }
  void Flush() {
    errno = 0;
    out_.flush();
    Check();
  }

 private:
  void Check() {
    if (out_) return;
    const int error = errno != 0 ? errno : EIO;
    out_.clear();
    Fail(displayName_, error);
  }

  std::ostream& out_;
  const std::string& displayName_;
};

}  // namespace

void WriteToStream(std::ostream& out, const std::string& displayName, const ByteProducer& produce) {
  CheckedStreamSink sink(out, displayName);
  produce(sink);
  sink.Flush();
}

}  // namespace tilor::exports
