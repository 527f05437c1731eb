/*
 * Answers before each guarded statement whether it may run: checkStatement throws, ends the
 * process or returns. Full disks are a mutex-guarded set of folders shared by the whole process,
 * so a connection is matched by where its file lies and not by its handle.
 */
#include "erp/development/DevelopmentFaults.h"

#include "erp/ErpError.h"
#include "erp/Session.h"
#include "erp/StatementGuard.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace erp {
namespace {

const QString& abortBefore()
{
    // Read once, at the first use; a later change of the environment has no effect.
    static const QString text = qEnvironmentVariable("ERP_DEV_ABORT_BEFORE");
    return text;
}

[[noreturn]] void killProcess(const QString& sql)
{
    std::fprintf(stderr, "ERP_DEV_ABORT_BEFORE: killed before %s\n", sql.simplified().toUtf8().constData());
    std::fflush(stderr);
#ifdef SIGKILL
    // Neither raise(SIGKILL) nor _Exit runs destructors or exit handlers; 137 is 128 + 9, the
    // status a shell reports for SIGKILL.
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

QMutex fullMutex;
QSet<QString> fullFolders;

QString folderOf(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return file && *file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QString();
}

bool isQuery(const QString& sql)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch();
}

bool diskFull(sqlite3* db)
{
    QMutexLocker lock(&fullMutex);
    return !fullFolders.isEmpty() && fullFolders.contains(folderOf(db));
}

void checkStatement(sqlite3* db, const QString& sql)
{
    // The order decides which fault shows: a lost connection wins over a full disk, and a
    // statement refused by either does not kill the process.
    if (isDisconnected(db))
        throw ErpError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    if (diskFull(db) && !isQuery(sql))
        throw ErpError(QStringLiteral("database or disk is full"));
    if (!abortBefore().isEmpty() && sql.contains(abortBefore(), Qt::CaseInsensitive))
        killProcess(sql);
}

} // namespace

void installDevelopmentFaults()
{
    setStatementGuard(checkStatement);
}

void disconnectSessions(const QString& databaseDir)
{
    installDevelopmentFaults();
    markSessionsDisconnected(databaseDir);
}

void setDiskFull(const QString& databaseDir, bool full)
{
    installDevelopmentFaults();
    const QString dir = QFileInfo(databaseDir).absoluteFilePath();
    QMutexLocker lock(&fullMutex);
    if (full)
        fullFolders.insert(dir);
    else
        fullFolders.remove(dir);
}

} // namespace erp
