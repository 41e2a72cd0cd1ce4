// tilor-cli: the command line of Tilor.

#include <unistd.h>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/standard_output.h"

int main(int argc, char** argv) {
  // The streams keep their own buffers and standard input does not flush
  // standard output before each read: a batch of places is written in blocks.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  // Standard output through a buffer that keeps why a write failed.
  tilor::cli::DescriptorOutputBuffer outputBuffer(STDOUT_FILENO);
  std::ostream out(&outputBuffer);
  std::vector<std::string> args(argv + 1, argv + argc);
  return tilor::cli::RunCli(std::move(args), std::cin, out, std::cerr);
}
