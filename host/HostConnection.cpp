#include "host/HostConnection.h"

#include "erp/ErpDatabase.h"
#include "erp/PlsqlInterpreter.h"
#include "host/HostSettings.h"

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
    if (folder.exists() && !folder.isEmpty())
        throw std::runtime_error(
            QStringLiteral("%1 is neither empty nor a development database").arg(dir).toStdString());
    erp::createDatabase(dir);
    erp::loadDemoPlant(dir);
}

void OpenHostConnection(const HostSettings& settings)
{
    QSqlDatabase db = erp::openConnection(settings.databaseDir, connectionName(), settings.user);
    erp::executeBlock(handleOf(db), QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;"),
                      {{QStringLiteral("EMPRESA"), settings.company}});
}

void WriteSessionParameters(const HostSettings& settings)
{
    // SQLite has no password: none is written.
    const std::vector<std::pair<QString, QString>> parameters = {
        {QStringLiteral("QT DRIVER"), QStringLiteral("QSQLITE")},
        {QStringLiteral("SERVER NAME"), QDir(settings.databaseDir).absolutePath()},
        {QStringLiteral("USER NAME"), settings.user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(settings.company)},
        {QStringLiteral("LANGUAGE"), QString::number(settings.language)},
    };
    // Plain SQLite on the development database: the hand-over rows live in the connection's own
    // temp schema (where the translator sends VORMA.VORMA_SESSION).
    QSqlQuery insert(QSqlDatabase::database(connectionName(), false));
    if (!insert.prepare(
            QStringLiteral("INSERT INTO temp.vorma_session (name, c_value, n_value) VALUES (?, ?, ?)")))
        throw std::runtime_error(insert.lastError().text().toStdString());
    int order = 0;
    for (const auto& [name, value] : parameters) {
        insert.addBindValue(QStringLiteral("*BDE*") + name);
        insert.addBindValue(value);
        insert.addBindValue(++order);
        if (!insert.exec())
            throw std::runtime_error(insert.lastError().text().toStdString());
    }
}

void CloseHostConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
}
