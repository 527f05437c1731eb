#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

// A data source of Debian's SQLite ODBC driver (libsqliteodbc) through unixODBC, defined in this
// object's own odbc.ini and odbcinst.ini (ODBCINI, ODBCSYSINI), so that nothing of the machine's
// ODBC set-up is read. Its database is laid out as the development database's files:
// "main.sqlite", and each schema in "<schema>.sqlite", which the extension sqlite_schemas attaches
// under its name. It starts with an empty vorma.vorma_session (the host's hand-over rows) and
// Oracle's one-row dual. The driver writes each statement it prepares, and the values it binds,
// to its trace. Each data source has a name of its own (ERP_ODBC_TEST_1, ...): unixODBC keeps
// what it read of a data source's settings for the life of the process.
class OdbcDataSource
{
public:
    OdbcDataSource();
    ~OdbcDataSource();

    OdbcDataSource(const OdbcDataSource&) = delete;
    OdbcDataSource& operator=(const OdbcDataSource&) = delete;

    QString name() const { return m_name; }
    QString dir() const { return m_dir.path(); }

    // ODBCINI and ODBCSYSINI for a process that uses this data source.
    QProcessEnvironment environment() const;
    // Sets them in this process until the object goes.
    void useInThisProcess();

    // SQLite statements on a schema's file ("main" for the main file), not through ODBC.
    void execute(const QString& schema, const QString& sql) const;
    // The rows of a query on a schema's file, each row's values joined by '|' (Null: "NULL").
    QStringList rows(const QString& schema, const QString& sql) const;

    QString trace() const;
    // The driver prepared exactly this text (not a longer one that begins with it).
    bool prepared(const QString& text) const;
    // How many times it did.
    int timesPrepared(const QString& text) const;
    // The values the driver bound to the first statement it prepared with this text, up to the
    // next statement it prepared, as its trace shows them ('text', numbers, NULL).
    QStringList parametersOf(const QString& text) const;

private:
    QString file(const QString& schema) const;

    QTemporaryDir m_dir;
    QString m_name;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> savedEnvironment;
};

} // namespace testsupport
