/*
 * Finds a command's runner in the module's table and words the error for a module that fails. The
 * lookup may itself load the module, and so throw CliModuleError.
 */
#include "cli/cli_module.h"

#include "i18n/translatable_texts.h"

namespace tilor::cli {

CommandRunner ModuleCommandRunner(std::string_view name) {
  for (const ModuleCommand& command : LoadedCliModule().commands) {
    if (command.name == name) return command.run;
  }
  return nullptr;
}

std::string CliModuleMessage(const std::string& path, const std::string& cause) {
  std::string message = i18n::Current(i18n::rsErrCliModule);
  // The cause first: the path cannot then be mistaken for "%2".
  if (const size_t at = message.find("%2"); at != std::string::npos) message.replace(at, 2, cause);
  // A translation lacking a placeholder simply goes without that detail.
  if (const size_t at = message.find("%1"); at != std::string::npos) message.replace(at, 2, path);
  return message;
}

}  // namespace tilor::cli
