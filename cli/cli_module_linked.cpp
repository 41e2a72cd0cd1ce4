// The module's table for programs that link its code (the tests, and the
// module itself).

#include "cli/cli_module.h"

namespace tilor::cli {

const CliModule& LoadedCliModule() {
  return CliModuleTable();
}

}  // namespace tilor::cli
