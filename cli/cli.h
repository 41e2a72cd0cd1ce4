#pragma once
// The command line of Tilor: the corners of a tile, the tile of a point, and
// files of one or many tiles. It runs in-process so that tests call it
// directly; main.cpp only hands it the arguments and the standard streams.

#include <iosfwd>
#include <string>
#include <vector>

namespace tilor::cli {

inline constexpr char kProgramName[] = "tilor-cli";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1;  // the computation refused; the message is on `err`
inline constexpr int kExitUsage = 2;    // a bad command line; the message names the argument

// Starts a line on standard error that does not stop the command.
inline constexpr char kWarningPrefix[] = "warning: ";

// `args` are the arguments after the program name, the command first; `in`
// is the standard input (locate reads places from it).
int RunCli(std::vector<std::string> args, std::istream& in, std::ostream& out, std::ostream& err);

// The same with nothing on the standard input.
int RunCli(std::vector<std::string> args, std::ostream& out, std::ostream& err);

}  // namespace tilor::cli
