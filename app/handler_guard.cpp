#include "app/handler_guard.h"

#include <QString>
#include <new>
#include <stdexcept>

#include "app/user_dialogs.h"

namespace {

// The text of an error that is none of the program's own.
constexpr char kUnknownError[] = "Unknown error";

QString MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return QString::fromLocal8Bit(exception.what());
  } catch (...) {
    return QString::fromLatin1(kUnknownError);
  }
}

}  // namespace

void ShowHandlerError(UserDialogs& dialogs, const std::exception_ptr& error) noexcept {
  try {
    dialogs.ShowMessage(MessageOf(error));
  } catch (...) {
    // Nothing is left to show it with (out of memory); the window carries on.
  }
}
