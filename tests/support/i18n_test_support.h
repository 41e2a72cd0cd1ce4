#pragma once
// Helpers of the localisation tests: environment variables set for one test
// and the Qt application object. Temporary folders: support/test_files.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tilor::i18n::testing {

// Sets (value) or unsets (nullopt) environment variables and restores their
// previous state when it goes out of scope.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The QApplication the widget tests need; created on the first call.
void EnsureApplication();

}  // namespace tilor::i18n::testing
