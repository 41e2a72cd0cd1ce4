/*
 * Changes environment variables for the lifetime of an object and creates the QApplication for
 * tests that need one.
 */
#include "support/i18n_test_support.h"

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tilor::i18n::testing {
namespace {

std::optional<std::string> GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void SetEnv(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnv::ScopedEnv(
    std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
  for (const auto& [name, value] : values) {
    saved_.emplace_back(name, GetEnv(name));
    SetEnv(name, value);
  }
}

ScopedEnv::~ScopedEnv() {
  // Restoring in reverse leaves a name listed twice with its first saved value, the one from
  // before the constructor.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) SetEnv(it->first, it->second);
}

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  // Static like the application, because QApplication keeps using argc and argv as long as it
  // lives.
  static int argc = 1;
  static char name[] = "i18n_tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
}

}  // namespace tilor::i18n::testing
