/*
 * Opens the production session under kHostConnectionName, prepares it, and words its failures for
 * the operator. Driver and login come first; the session statements then run in a fixed order on
 * the same connection, and the first failure throws and ends the sequence. Driver errors pass
 * through DescribeProductionFailure, which main also uses for DBSync. Qt keeps the connection
 * registered under its name after the local handle is gone, so it stays open for later calls.
 */
#include "host/ProductionConnection.h"

#include "database/ConnectionFailure.h"
#include "database/RolePassword.h"
#include "database/SqlDialect.h"
#include "database/U_Datamodule_Library.h"
#include "host/HostConnection.h"
#include "host/HostSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {

const QString kReadme = QStringLiteral("README.md, \"Production: the ERP's Oracle database\"");

QString driverFolder()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers");
}

QString missingDriver(const QString& driver)
{
    if (driver == u"QOCI")
        return QStringLiteral("Qt's Oracle driver QOCI is not installed (Debian has no package of it): build "
                              "Qt 6's QOCI plugin against Oracle Instant Client and put libqsqloci.so in %1 "
                              "(%2), or use --driver QODBC with Oracle's ODBC driver")
            .arg(driverFolder(), kReadme);
    return QStringLiteral(
        "Qt's ODBC driver QODBC is not installed: apt-get install libqt6sql6-odbc unixodbc");
}

QString driverNotLoaded(const QString& driver)
{
    if (driver == u"QOCI")
        return QStringLiteral("Qt's QOCI plugin is installed but did not load: Oracle Instant Client's "
                              "libraries (libclntsh.so) must be on the library path (ldconfig or "
                              "LD_LIBRARY_PATH; %1)")
            .arg(kReadme);
    return QStringLiteral("Qt's QODBC plugin is installed but did not load: apt-get install unixodbc");
}

// text() mixes in the driver's own wording, so the database's text is preferred; the fallback
// covers errors that carry no database text.
QString errorText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QSqlDatabase openDatabase(const HostSettings& settings, const QString& password)
{
    // This only tells whether a plug-in of that name is installed. Loading happens in addDatabase,
    // and an invalid handle there means that it failed. The two cases need different advice: a
    // missing driver or a missing client library.
    if (!QSqlDatabase::isDriverAvailable(settings.driver))
        throw std::runtime_error(missingDriver(settings.driver).toStdString());
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, QString::fromLatin1(kHostConnectionName));
    if (!db.isValid())
        throw std::runtime_error(driverNotLoaded(settings.driver).toStdString());
    // QOCI takes a TNS name or host:port/service as the database; QODBC a data source name or a
    // whole connection string.
    db.setDatabaseName(settings.server);
    db.setUserName(settings.user);
    db.setPassword(password);
    if (!db.open())
        throw std::runtime_error(
            DescribeProductionFailure(settings, QStringLiteral("cannot connect"), errorText(db.lastError()))
                .toStdString());
    return db;
}

// An invalid company, the default, means that the statement has no :empresa to bind. After a
// failed prepare nothing is executed, so lastError() still describes the prepare.
void runSessionStatement(QSqlDatabase& db, const HostSettings& settings, const QString& statement,
                         const QVariant& company = {})
{
    QSqlQuery query(db);
    bool ok = query.prepare(statement);
    if (ok && company.isValid())
        query.bindValue(QStringLiteral(":empresa"), company);
    ok = ok && query.exec();
    // The statement itself becomes part of the message, and the role statement is built from the
    // role password setting, so it is redacted first.
    if (!ok)
        throw std::runtime_error(
            DescribeProductionFailure(settings, RedactSecrets(statement) + QStringLiteral(" failed"),
                                      errorText(query.lastError()))
                .toStdString());
}

} // namespace

QString DescribeProductionFailure(const HostSettings& settings, const QString& step,
                                  const QString& driverText)
{
    // Redacting comes first, so the classification and each message below see only the redacted
    // text.
    const QString text = OneLine(RedactSecrets(driverText));
    switch (ClassifyConnectionFailure(text)) {
    case ConnectionFailure::LoginRefused:
        // One arg() call fills all places at once, so a "%2" inside the server name or the
        // driver's text is not taken for a placeholder.
        return QStringLiteral("the database %1 refused the login of %2: %3")
            .arg(settings.server, settings.user, text);
    case ConnectionFailure::UnknownName:
        if (settings.driver == u"QODBC")
            return QStringLiteral("no ODBC data source named %1 (odbc.ini: $ODBCINI, ~/.odbc.ini or "
                                  "/etc/odbc.ini): %2")
                .arg(settings.server, text);
        return QStringLiteral("%1 is not a TNS name or service the Oracle client and listener know "
                              "(tnsnames.ora in $TNS_ADMIN, or host:port/service): %2")
            .arg(settings.server, text);
    case ConnectionFailure::ConnectionClosed:
        return QStringLiteral("the connection to %1 was closed or cannot be made: %2")
            .arg(settings.server, text);
    // The step is named only for an unclassified failure, as in "DBSync on PROD: ...".
    case ConnectionFailure::Other:
        break;
    }
    return QStringLiteral("%1 on %2: %3").arg(step, settings.server, text);
}

void OpenProductionConnection(const HostSettings& settings, const QString& password)
{
    QSqlDatabase db = openDatabase(settings, password);
    // The role password is the plug-in's own setting, from the same places.
    const QString setRole = SetRoleStatement(
        RolePasswordSetting(TDataModule_Library::SettingsFile(QCoreApplication::applicationDirPath())));
    // An empty statement means that there is no role to set, and the step is skipped. Otherwise
    // the role comes before the two calls below, so that both run with it enabled.
    if (!setRole.isEmpty())
        runSessionStatement(db, settings, setRole);
    runSessionStatement(db, settings, QStringLiteral("BEGIN VORMA.SET_NLS_PARAMETERS; END;"));
    // A double holds each int exactly, so the company code is not rounded.
    runSessionStatement(db, settings, QStringLiteral("BEGIN VORMA.PKG_VORMA.SET_EMPRESA(:empresa); END;"),
                        double(settings.company));
}
