/*
 * Sets up and closes the host's named database session. On the development database,
 * EnsureDemoDatabase prepares the folder and OpenHostConnection then opens it and sets the
 * company. WriteSessionParameters works on whichever connection is already open under
 * kHostConnectionName, development or production, so it has to follow the opening.
 * CloseHostConnection removes that connection by the same name.
 */
#include "host/HostConnection.h"

#include "erp/ErpDatabase.h"
#include "erp/PlsqlInterpreter.h"
#include "host/HostSettings.h"
#include "host/ProductionConnection.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

QString connectionName()
{
    return QString::fromLatin1(kHostConnectionName);
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    return *static_cast<sqlite3* const*>(db.driver()->handle().data());
}

} // namespace

void EnsureDemoDatabase(const QString& dir)
{
    if (erp::isDevelopmentDatabase(dir))
        return;
    const QDir folder(dir);
    // A folder with other content is refused, so that database files are never created among
    // unrelated ones. A missing or empty folder passes on to the creation below.
    if (folder.exists() && !folder.isEmpty())
        throw std::runtime_error(
            QStringLiteral("%1 is neither empty nor a development database").arg(dir).toStdString());
    erp::createDatabase(dir);
    erp::loadDemoPlant(dir);
}

void OpenHostConnection(const HostSettings& settings)
{
    QSqlDatabase db = erp::openConnection(settings.databaseDir, connectionName(), settings.user);
    // The block runs on the raw SQLite handle of the connection just opened. Its bind value is
    // keyed by the upper-case name without the colon, so :empresa is matched to EMPRESA.
    erp::executeBlock(handleOf(db), QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;"),
                      {{QStringLiteral("EMPRESA"), settings.company}});
}

void WriteSessionParameters(const HostSettings& settings)
{
    // No password: the plug-in's own connections copy the host's, and a table is no place for one.
    const std::vector<std::pair<QString, QString>> parameters = {
        {QStringLiteral("QT DRIVER"), settings.production() ? settings.driver : QStringLiteral("QSQLITE")},
        {QStringLiteral("SERVER NAME"),
         settings.production() ? settings.server : QDir(settings.databaseDir).absolutePath()},
        {QStringLiteral("USER NAME"), settings.user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(settings.company)},
        {QStringLiteral("LANGUAGE"), QString::number(settings.language)},
    };
    // Plain SQLite on the development database: the hand-over rows live in the connection's own
    // temp schema (where the translator sends VORMA.VORMA_SESSION).
    const QString table =
        settings.production() ? QStringLiteral("VORMA.VORMA_SESSION") : QStringLiteral("temp.vorma_session");
    // The false argument fetches the registered connection without trying to open it, so a closed
    // one shows up as an error from prepare.
    QSqlQuery insert(QSqlDatabase::database(connectionName(), false));
    // Builds the exception from the query's last error, so it must be called right after the step
    // that failed. The database's own text is preferred, and Qt's general text is used when that
    // is empty.
    const auto fail = [&] {
        const QString step = QStringLiteral("writing the session parameters to %1").arg(table);
        const QString text = insert.lastError().databaseText().isEmpty() ? insert.lastError().text()
                                                                         : insert.lastError().databaseText();
        return std::runtime_error((settings.production() ? DescribeProductionFailure(settings, step, text)
                                                         : step + QStringLiteral(": ") + text)
                                      .toStdString());
    };
    if (!insert.prepare(
            QStringLiteral("INSERT INTO %1 (name, c_value, n_value) VALUES (:nome, :valor, :ordem)")
                .arg(table)))
        throw fail();
    int order = 0;
    for (const auto& [name, value] : parameters) {
        // The statement is prepared once and executed for each parameter with new values. The
        // first row is "*BDE*QT DRIVER" with n_value 1 and the last "*BDE*LANGUAGE" with n_value
        // 5.
        insert.bindValue(QStringLiteral(":nome"), QString(QStringLiteral("*BDE*") + name));
        insert.bindValue(QStringLiteral(":valor"), value);
        insert.bindValue(QStringLiteral(":ordem"), ++order);
        if (!insert.exec())
            throw fail();
    }
}

void CloseHostConnection()
{
    {
        // The inner scope destroys db before removeDatabase runs; Qt warns that the connection is
        // still in use if a copy is alive at that point.
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}
