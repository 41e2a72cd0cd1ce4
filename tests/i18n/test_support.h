#pragma once
// Helpers of the localisation tests: environment variables set for one test,
// a temporary folder for catalogue files, and the Qt application object.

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

// A fresh folder below the system's temporary directory, removed with its
// contents at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() as text with a trailing '/'.
  std::string Folder() const { return path_.string() + "/"; }
  // Writes bytes to the file at relative (parent folders are created).
  void Write(const std::string& relative, std::string_view bytes) const;
  void MakeDir(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

// The QApplication the widget tests need; created on the first call.
void EnsureApplication();

}  // namespace tilor::i18n::testing
