/*
 * Words why a folder entry was skipped, quoting its name and adding either the system's message or
 * a sample of a valid name.
 */
#include "cli/world_files.h"

#include "cli/arguments.h"

namespace tilor::cli {

std::string SkippedWorldFileText(const services::SkippedWorldFile& skipped) {
  switch (skipped.reason) {
    case services::SkippedWorldFile::Reason::kCannotExamine:
      return "skipped " + Quoted(skipped.name) + ": cannot be examined (" + skipped.systemMessage +
             ")";
    case services::SkippedWorldFile::Reason::kNotWorldFileName:
      // Shares the return below the switch.
      break;
  }
  return "skipped " + Quoted(skipped.name) + ": not a world file name (w-005995+013000.w)";
}

}  // namespace tilor::cli
