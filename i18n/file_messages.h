#pragma once
// The messages of a failed save or reading, in the current language: shared
// by the main window (message boxes) and the command line (standard error).

#include <string>

namespace tilor::i18n {

// rsErrCreateFile with the quoted path, then the cause: the file's write
// protection when `writeProtected`, else the system error `systemError`
// (an errno value) in words; a cause without words of its own is given by its
// number and the system's English description.
std::string FileCreateMessage(const std::string& path, int systemError, bool writeProtected);

// rsErrReadFile with the quoted path, then `problem` as the reader worded it.
std::string FileReadMessage(const std::string& path, const std::string& problem);

// rsErrOutOfMemory.
std::string OutOfMemoryMessage();

}  // namespace tilor::i18n
