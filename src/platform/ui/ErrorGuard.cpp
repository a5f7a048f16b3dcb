/*
 * Turns exceptions into text for the user and delivers them to one process-wide handler, or to a
 * message box when none is set. report() tries the handler first and reaches plainBox() when it is
 * empty or throws; a failure of the box itself ends there, so nothing escapes to the caller.
 */
#include "ErrorGuard.h"

#include "Messages.h"
#include "platform/system/SystemCause.h"

#include <new>

namespace
{
ErrorGuard::Handler &handler()
{
    static ErrorGuard::Handler h;
    return h;
}

void plainBox(std::exception_ptr error, QWidget *origin)
{
    Messages::show(origin, ErrorGuard::messageOf(error), Messages::Kind::Error);
}
}

namespace ErrorGuard
{
void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool hasCustomHandler()
{
    return static_cast<bool>(handler());
}

QString messageOf(std::exception_ptr error)
{
    // A null pointer skips the rethrow and gives an empty string.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        // "std::bad_alloc" says nothing to a user.
        return system_cause::outOfMemory();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
    return QString();
}

void report(std::exception_ptr error, QWidget *origin)
{
    try {
        if (handler()) {
            handler()(error, origin);
            return;
        }
    } catch (...) {
        // A failing error handler must not swallow the original error.
    }
    try {
        plainBox(error, origin);
    } catch (...) {
    }
}
}
