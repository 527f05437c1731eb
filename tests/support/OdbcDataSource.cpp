/*
 * Sets up a throwaway SQLite data source for the ODBC driver and reads back what the driver did
 * with it. The constructor writes the two ini files and creates the main and vorma database files,
 * and environment() or useInThisProcess() then points unixODBC at that folder. execute() and
 * rows() go around ODBC, opening a direct SQLite connection to one schema's file for each call.
 * The trace queries reread the driver's log in the same folder, so their answers grow as the code
 * under test prepares statements. Schema files are attached when the driver connects, so a schema
 * has to exist before that.
 */
#include "tests/support/OdbcDataSource.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

// Marks the start of a statement in the trace, and so also the end of the parameters listed for
// the one before it.
constexpr const char* kPrepared = "-- sqlite3_prepare_v2: ";

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Owns one SQLite handle for the length of a call, so the file is closed again even when check()
// throws.
struct Connection
{
    explicit Connection(const QString& path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~Connection() { sqlite3_close(db); }
    // Accepts the success codes of exec and prepare (OK) and of step (ROW, DONE); the message of
    // anything else is read from the handle, so it must still be open.
    void check(int result) const
    {
        if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    sqlite3* db = nullptr;
};

} // namespace

OdbcDataSource::OdbcDataSource()
{
    static int count = 0;
    m_name = QStringLiteral("ERP_ODBC_TEST_%1").arg(++count);
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    writeFile(dir() + QStringLiteral("/odbcinst.ini"),
              QStringLiteral("[SQLite3]\nDriver=%1\n").arg(QStringLiteral(SQLITE_ODBC_DRIVER)));
    // The four values go into one arg() call, which substitutes them in a single pass, so a
    // percent sign in a path is not taken for a placeholder.
    writeFile(dir() + QStringLiteral("/odbc.ini"),
              QStringLiteral("[%1]\n"
                             "Driver=SQLite3\n"
                             "Database=%2\n"
                             "NoCreat=1\n"
                             "LoadExt=%3\n"
                             "Tracefile=%4\n")
                  .arg(m_name, file(QStringLiteral("main")), QStringLiteral(SQLITE_SCHEMAS_EXTENSION),
                       dir() + QStringLiteral("/trace.log")));
    // Opening the file for writing creates it, which has to happen here because NoCreat=1 keeps
    // the driver from doing so.
    execute(QStringLiteral("main"),
            QStringLiteral("CREATE TABLE dual (dummy VARCHAR2(1)); INSERT INTO dual VALUES ('X');"));
    execute(QStringLiteral("vorma"),
            QStringLiteral(
                "CREATE TABLE vorma_session (name VARCHAR2(100), c_value VARCHAR2(4000), n_value NUMBER)"));
}

// A variable that was not set before is unset again rather than left empty. The temporary folder
// goes after this body, with the members.
OdbcDataSource::~OdbcDataSource()
{
    for (const auto& [name, value] : savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

// Holds just these two variables, so a child process needs them merged into a full environment.
// ODBCSYSINI names the folder, ODBCINI the file itself.
QProcessEnvironment OdbcDataSource::environment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ODBCSYSINI"), dir());
    environment.insert(QStringLiteral("ODBCINI"), dir() + QStringLiteral("/odbc.ini"));
    return environment;
}

void OdbcDataSource::useInThisProcess()
{
    const QProcessEnvironment ours = environment();
    for (const QString& key : ours.keys()) {
        const QByteArray name = key.toLatin1();
        // The old value is saved before the new one is set, with nullopt standing for a variable
        // that did not exist.
        savedEnvironment.emplace_back(name, qEnvironmentVariableIsSet(name.constData())
                                                ? std::optional<QByteArray>(qgetenv(name.constData()))
                                                : std::nullopt);
        qputenv(name.constData(), ours.value(key).toUtf8());
    }
}

QString OdbcDataSource::file(const QString& schema) const
{
    return dir() + u'/' + schema + QStringLiteral(".sqlite");
}

void OdbcDataSource::execute(const QString& schema, const QString& sql) const
{
    Connection connection(file(schema));
    connection.check(sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

QStringList OdbcDataSource::rows(const QString& schema, const QString& sql) const
{
    Connection connection(file(schema));
    sqlite3_stmt* statement = nullptr;
    connection.check(sqlite3_prepare_v2(connection.db, sql.toUtf8().constData(), -1, &statement, nullptr));
    QStringList rows;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // SQLite returns a null pointer for an SQL NULL, so a row of 1, NULL and 'x' becomes
            // "1|NULL|x"; a stored text 'NULL' looks the same.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        rows << values.join(u'|');
    }
    // Finalized before the result is checked, since check() may throw and sqlite3_close refuses a
    // connection that still has a statement.
    sqlite3_finalize(statement);
    connection.check(result);
    return rows;
}

QString OdbcDataSource::trace() const
{
    QFile file(dir() + QStringLiteral("/trace.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool OdbcDataSource::prepared(const QString& text) const
{
    return timesPrepared(text) > 0;
}

// Counts the marker, the text and the start of the next trace line as one string, so "SELECT 1"
// does not count "SELECT 1 FROM dual".
int OdbcDataSource::timesPrepared(const QString& text) const
{
    // The driver's next trace line begins with "--" again.
    return int(trace().count(QLatin1String(kPrepared) + text + QStringLiteral("\n--")));
}

// After the first match, lines such as "-- parameter 1: 'A'" and "-- parameter 2: 5" give "'A'"
// and "5". The list is empty both when the text was not found and when nothing was bound.
QStringList OdbcDataSource::parametersOf(const QString& text) const
{
    const QString all = trace();
    const QString start = QLatin1String(kPrepared) + text + u'\n';
    const qsizetype at = all.indexOf(start);
    if (at < 0)
        return {};
    static const QRegularExpression parameter(QStringLiteral(R"(^-- parameter \d+: (.*)$)"));
    QStringList values;
    for (const QString& line : all.mid(at + start.size()).split(u'\n')) {
        if (line.startsWith(QLatin1String(kPrepared)))
            break;
        const QRegularExpressionMatch match = parameter.match(line);
        if (match.hasMatch())
            values << match.captured(1);
    }
    return values;
}

} // namespace testsupport
