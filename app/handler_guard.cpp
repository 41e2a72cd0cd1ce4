#include "app/handler_guard.h"

#include <QString>
#include <new>
#include <stdexcept>

#include "app/user_dialogs.h"
#include "i18n/file_messages.h"
#include "services/tile_files.h"

namespace {

// The text of an error that is none of the program's own.
constexpr char kUnknownError[] = "Unknown error";

QString MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const tilor::services::FileCreateError& failure) {
    // A failed save names its cause, in the user's language.
    return QString::fromStdString(
        tilor::i18n::FileCreateMessage(failure.path(), failure.systemError(), failure.refusal()));
  } catch (const std::bad_alloc&) {
    return QString::fromStdString(tilor::i18n::OutOfMemoryMessage());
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
