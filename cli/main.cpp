// tilor-cli: the command line of Tilor.

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  // The streams keep their own buffers and standard input does not flush
  // standard output before each read: a batch of places is written in blocks.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  std::vector<std::string> args(argv + 1, argv + argc);
  return tilor::cli::RunCli(std::move(args), std::cin, std::cout, std::cerr);
}
