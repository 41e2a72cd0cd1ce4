// tilor-cli: the command line of Tilor.

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tilor::cli::RunCli(std::move(args), std::cout, std::cerr);
}
