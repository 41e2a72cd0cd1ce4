#pragma once
// Where the bytes of a file go: one narrow sink, a file that is replaced only
// once it is complete, or an open stream such as standard output. Nothing here
// knows the files' formats.

#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "export/file_refusal.h"

namespace tilor::exports {

// Where serialised bytes go. Write throws when the bytes cannot be written.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Appends to a string in memory.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  void Write(std::string_view bytes) override { text_.append(bytes); }

 private:
  std::string& text_;
};

// Raised when the target file cannot be created or written. what() is the
// English sentence "Unable to create file \"path\""; the cause is kept for the
// front ends to word in the user's language.
class FileCreateError : public std::runtime_error {
 public:
  // `systemError` is the errno value of the failing call (0 when unknown);
  // `refusal` names a target the writer refused itself.
  explicit FileCreateError(const std::string& path, int systemError = 0,
                           FileRefusal refusal = FileRefusal::kNone);
  const std::string& path() const { return path_; }
  int systemError() const { return systemError_; }
  FileRefusal refusal() const { return refusal_; }
  bool writeProtected() const { return refusal_ == FileRefusal::kWriteProtected; }

 private:
  std::string path_;
  int systemError_;
  FileRefusal refusal_;
};

// Produces a file's bytes into a sink.
using ByteProducer = std::function<void(ByteSink&)>;

// The folders whose new names a batch of saves leaves to be synced once, at
// the batch's end, rather than once per file. Each save still syncs its own
// file before the rename that puts it in place, so at any crash a target is
// either as it was or the complete new file: the folder's sync only makes the
// new name outlast a crash, and the batch does it before it reports the files
// written. Shared by the batch's threads.
class FolderSyncs {
 public:
  void Add(const std::string& folder);
  // Syncs every folder added, each once, and forgets them.
  void SyncAll();
  // The folders added and not yet synced, in the order of their paths.
  std::vector<std::string> Pending() const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> folders_;
};

// Writes what `produce` gives to `path` so that the target is replaced only
// when the whole file is written, and a failure or a kill at any moment leaves
// any existing file as it was:
// - an existing file without any write permission bit is refused (as an
//   editor refuses it), even for a writer that could override it;
// - an existing target that is not a regular file (a device, a pipe, a
//   socket), also through a symbolic link, is refused and left as it is;
// - the bytes go to an anonymous temporary file in the target's folder where
//   the file system has them, else to a short temporary name there that a
//   later save to the same folder removes once stale;
// - a replaced file keeps its permissions, and its owner and group where the
//   writer may set them;
// - a symbolic link is followed, so the file it names is replaced.
// Throws FileCreateError with the cause; an exception thrown by `produce`
// passes through unchanged after the temporary file is removed.
// The folder that takes the file is synced before the call returns, or added
// to `deferred` when given.
void WriteFileSafely(const std::string& path, const ByteProducer& produce,
                     FolderSyncs* deferred = nullptr);

// Files that belong together (a height file and its description): each is
// written to a temporary file beside its target as WriteFileSafely does, and
// only once every one is complete are they put in place, one rename each; a
// failed rename puts the files already replaced back. So a failure leaves
// every target as it was. A target that is a symbolic link is refused
// (FileRefusal::kSymbolicLink), as are the targets WriteFileSafely refuses,
// all before anything is written.
struct FileToWrite {
  std::string path;
  ByteProducer produce;
};
void WriteFilesTogether(const std::vector<FileToWrite>& files, FolderSyncs* deferred = nullptr);

// Writes what `produce` gives straight to `out` (standard output), flushed;
// a failed write throws FileCreateError for `displayName`.
void WriteToStream(std::ostream& out, const std::string& displayName, const ByteProducer& produce);

}  // namespace tilor::exports
