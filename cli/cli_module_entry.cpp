// The entry point of tilor-cli-gis.so, which tilor-cli looks up by name.

#include "cli/cli_module.h"

namespace {
// The entry must keep the type the program casts it to.
constexpr tilor::cli::CliModuleFunction kEntry = [] { return &tilor::cli::CliModuleTable(); };
}  // namespace

extern "C" __attribute__((visibility("default"))) const tilor::cli::CliModule* tilor_cli_module() {
  return kEntry();
}
