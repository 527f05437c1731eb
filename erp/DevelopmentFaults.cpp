/*
 * Acts out server failures just before a statement runs; a lost session throws first, so the kill
 * text is compared only for sessions still connected.
 */
#include "erp/DevelopmentFaults.h"

#include "erp/ErpError.h"
#include "erp/Session.h"

#include <QByteArray>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace erp {
namespace {

// Read once per process: a change to the variable after the first read has no effect.
const QString& abortBefore()
{
    static const QString text = qEnvironmentVariable("ERP_DEV_ABORT_BEFORE");
    return text;
}

[[noreturn]] void killProcess(const QString& sql)
{
    std::fprintf(stderr, "ERP_DEV_ABORT_BEFORE: killed before %s\n", sql.simplified().toUtf8().constData());
    std::fflush(stderr);
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

} // namespace

void beforeStatement(sqlite3* db, const QString& sql)
{
    if (isDisconnected(db))
        throw ErpError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    if (!abortBefore().isEmpty() && sql.contains(abortBefore(), Qt::CaseInsensitive))
        killProcess(sql);
}

} // namespace erp
