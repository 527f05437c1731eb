#include "erp/Sequences.h"

#include "erp/ErpDatabase.h"
#include "erp/ErpError.h"
#include "erp/Session.h"
#include "erp/SqliteStatement.h"
#include "erp/StatementCache.h"

#include <sqlite3.h>

namespace erp {
namespace {

ErpError unknownSequence(const QString& name)
{
    return ErpError(QStringLiteral("ORA-02289: sequence does not exist: %1").arg(name.trimmed().toUpper()));
}

} // namespace

SequenceSource::SequenceSource(const QString& mainFile)
{
    const int rc = sqlite3_open_v2(mainFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ErpError(QStringLiteral("Cannot open the sequences of %1: %2").arg(mainFile, message));
    }
    waitWhileBusy(m_db);
    try {
        useCaseSensitiveLike(m_db);
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
    // As the sessions' connections: a draw is in the log when it returns, not yet on the disk.
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Its session's background checkpoints copy the log.
    sqlite3_wal_autocheckpoint(m_db, 0);
    m_statements = std::make_unique<StatementCache>(m_db);
}

SequenceSource::~SequenceSource()
{
    m_statements.reset(); // SQLite closes no connection that has statements
    sqlite3_close(m_db);
}

QString SequenceSource::canonicalName(const QString& sequenceName)
{
    const QString name = sequenceName.trimmed().toLower().remove(u'"');
    if (name.contains(u'.'))
        return name;
    SqliteStatement find = m_statements->take(
        QStringLiteral("SELECT name FROM erp_sequence WHERE substr(name, -length(?1) - 1) = '.' || ?1"));
    find.bind(1, name);
    if (!find.step())
        throw unknownSequence(sequenceName);
    const QString found = find.value(0).toString();
    if (find.step())
        throw ErpError(QStringLiteral("ORA-02289: sequence %1 is ambiguous: give its schema")
                           .arg(sequenceName.trimmed().toUpper()));
    return found;
}

qint64 SequenceSource::nextValue(const QString& sequenceName)
{
    const QString name = canonicalName(sequenceName);
    // One statement in autocommit: it takes the write lock (waiting on the busy timeout), draws
    // and commits before it returns.
    SqliteStatement draw = m_statements->take(
        QStringLiteral("UPDATE erp_sequence SET value = value + increment WHERE name = ?1 RETURNING value"));
    draw.bind(1, name);
    if (!draw.step())
        throw unknownSequence(sequenceName);
    const qint64 value = draw.value(0).toLongLong();
    draw.execute();
    return value;
}

qint64 nextSequenceValue(sqlite3* db, const QString& sequenceName)
{
    Session& session = sessionOf(db);
    if (!session.sequences)
        session.sequences = std::make_shared<SequenceSource>(mainFile(session.databaseDir));
    return session.sequences->nextValue(sequenceName);
}

} // namespace erp
