/*
 * Routes exceptions caught at the edge of event handlers to one installed handler, or to the log
 * when that handler is absent, fails, or the caller is not on the user-interface thread.
 */
#include "dialogs/ExceptionGuard.h"

#include "runtime/TThread.h"

#include <QLoggingCategory>
#include <mutex>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcErrors, "dialogs.errors")

std::mutex handlerMutex;
ApplicationExceptionHandler installedHandler;

// Returns a copy, so the handler runs without the mutex held and may itself call
// SetApplicationExceptionHandler without a deadlock.
ApplicationExceptionHandler currentHandler()
{
    std::lock_guard lock(handlerMutex);
    return installedHandler;
}

} // namespace

void SetApplicationExceptionHandler(ApplicationExceptionHandler handler)
{
    std::lock_guard lock(handlerMutex);
    installedHandler = std::move(handler);
}

// Being noexcept, it would end the program if the handler's own exception escaped, so both catch
// blocks log it together with the original error.
void HandleApplicationException(const std::exception& error) noexcept
{
    try {
        const ApplicationExceptionHandler handler = currentHandler();
        // The error dialog is a widget: workers report their own errors.
        if (!handler || !TThread::IsUiThread()) {
            qCWarning(lcErrors) << "Unhandled exception:" << QString::fromUtf8(error.what());
            return;
        }
        handler(error);
    } catch (const std::exception& handlerError) {
        qCWarning(lcErrors) << "Exception in the exception handler:" << QString::fromUtf8(handlerError.what())
                            << "while handling:" << QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(lcErrors) << "Unknown exception in the exception handler while handling:"
                            << QString::fromUtf8(error.what());
    }
}

void HandleUnknownApplicationException() noexcept
{
    HandleApplicationException(std::runtime_error("Exceção desconhecida"));
}
