#pragma once
// Why a save refused a target on its own judgement rather than on a failed
// system call; the front ends word it in the user's language.

namespace tilor::exports {

enum class FileRefusal {
  kNone,
  kWriteProtected,  // an existing file without any write permission bit
  kNotRegularFile,  // an existing device, pipe or socket: writing there is no save
  kNotFolder,       // an existing file where a folder is to be made or written into
  kSymbolicLink,    // a link where files replaced together go: each is replaced in place
};

}  // namespace tilor::exports
