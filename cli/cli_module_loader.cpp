// The module's table for tilor-cli: from tilor-cli-gis.so beside the
// executable's real path, loaded the first time a command needs it.

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/cli_module.h"

namespace tilor::cli {
namespace {

std::string ModulePath() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
  if (error) return kCliModuleFileName;
  return (executable.parent_path() / kCliModuleFileName).string();
}

const CliModule& LoadModule() {
  const std::string path = ModulePath();
  // Every symbol is bound now: a module that does not fit the program fails
  // here, with the loader's message, not in the middle of a command. The
  // module stays loaded until the program ends.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* cause = ::dlerror();
    throw CliModuleError(CliModuleMessage(path, cause != nullptr ? cause : ""));
  }
  const auto entry = reinterpret_cast<CliModuleFunction>(::dlsym(module, kCliModuleSymbol));
  if (entry == nullptr) {
    const char* cause = ::dlerror();
    throw CliModuleError(CliModuleMessage(path, cause != nullptr ? cause : kCliModuleSymbol));
  }
  return *entry();
}

}  // namespace

const CliModule& LoadedCliModule() {
  // A failed load throws before the table is set and is tried again next time.
  static const CliModule& table = LoadModule();
  return table;
}

}  // namespace tilor::cli
