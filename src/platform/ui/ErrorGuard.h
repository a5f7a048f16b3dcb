#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// No exception may cross Qt's event loop: every event handler that can fail
// runs through ErrorGuard::run, which hands the exception to the installed
// application error handler (the error dialog once the host has synced;
// a plain message box before that).
namespace ErrorGuard
{
using Handler = std::function<void(std::exception_ptr error, QWidget *origin)>;

// Replaces the application error handler; nullptr restores the plain box.
void setHandler(Handler handler);
bool hasCustomHandler();

// Sends one caught exception to the handler. Never throws: a handler that
// throws falls back to the plain box.
void report(std::exception_ptr error, QWidget *origin = nullptr);

// The text of an exception (DatabaseError, std::exception, or a fallback);
// exhausted memory in words a user understands.
QString messageOf(std::exception_ptr error);

template<class F>
bool run(QWidget *origin, F &&f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        report(std::current_exception(), origin);
        return false;
    }
}
}
