#pragma once
// The boundary of every handler that Qt calls: an exception must never unwind
// through Qt's event loop (Qt is not exception safe there, and an exception
// that crosses a signal leaves the toolkit's state half-changed). Guarded()
// wraps a handler so that an exception leaving it is shown to the user through
// UserDialogs and the window carries on.

#include <exception>
#include <utility>

class UserDialogs;

// Shows the message of the exception being handled; never throws.
void ShowHandlerError(UserDialogs& dialogs, const std::exception_ptr& error) noexcept;

// Runs `handler()`; an exception that leaves it is shown and goes no further.
template <typename Handler>
void RunGuarded(UserDialogs& dialogs, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ShowHandlerError(dialogs, std::current_exception());
  }
}

// A slot that runs `handler` guarded, for QObject::connect.
template <typename Handler>
auto Guarded(UserDialogs& dialogs, Handler handler) {
  return [&dialogs, handler = std::move(handler)]() mutable { RunGuarded(dialogs, handler); };
}
