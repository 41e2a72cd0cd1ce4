#pragma once
// The messages of a failed save or reading, in the current language: shared
// by the main window (message boxes) and the command line (standard error).

#include <string>

#include "export/file_refusal.h"

namespace tilor::i18n {

// rsErrCreateFile with the quoted path, then the cause: the writer's own
// `refusal` when there is one, else the system error `systemError` (an errno
// value) in words; a cause without words of its own is given by its number
// and the system's English description.
std::string FileCreateMessage(const std::string& path, int systemError,
                              exports::FileRefusal refusal = exports::FileRefusal::kNone);

// rsErrWriteOutput, then the cause `systemError` in words as above.
std::string OutputWriteMessage(int systemError);

// rsErrReadFile with the quoted path, then `problem` as the reader worded it.
std::string FileReadMessage(const std::string& path, const std::string& problem);

// rsErrOutOfMemory.
std::string OutOfMemoryMessage();

}  // namespace tilor::i18n
