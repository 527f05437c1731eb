/*
 * Runs an export's body, turns what it throws into a result code and keeps the message in a text
 * of its own for each thread.
 */
#include "plugin/ExportResult.h"

#include "database/DatabaseError.h"
#include "plugin/ProducaoAutomatizada.h"

#include <QLoggingCategory>
#include <exception>
#include <string>

Q_LOGGING_CATEGORY(lcPlugin, "plugin")

namespace {

thread_local std::string lastError;

int fail(int code, const char* message)
{
    lastError = message;
    qCWarning(lcPlugin).noquote() << QString::fromStdString(lastError);
    return code;
}

} // namespace

int RunExport(const std::function<void()>& body) noexcept
{
    try {
        body();
        lastError.clear();
        return LIB_OK;
    } catch (const EDatabaseError& error) {
        return fail(LIB_DATABASE_ERROR, error.what());
    } catch (const std::exception& error) {
        return fail(LIB_ERROR, error.what());
    } catch (...) {
        return fail(LIB_ERROR, "unknown error");
    }
}

const char* LastExportError() noexcept
{
    // The pointer belongs to this thread's text: copy it before the next RunExport here, which
    // changes that text.
    return lastError.c_str();
}
