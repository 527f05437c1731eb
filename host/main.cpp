// erp-host: a demo host of the station plug-in. It does what the ERP does: opens its database
// session, writes its connection parameters for the plug-in, loads the plug-in, calls DBSync,
// opens the station screen and calls LibExit before it ends.
#include "erp/ErpDatabase.h"
#include "erp/connector/ErpConnector.h"
#include "erp/development/DevelopmentFaults.h"
#include "harness/TerminationSignal.h"
#include "host/HostConnection.h"
#include "host/HostPassword.h"
#include "host/HostSettings.h"
#include "host/PluginLibrary.h"
#include "host/ProductionConnection.h"
#include "program/ProgramLog.h"
#include "program/ProgramVersion.h"

#include <QApplication>
#include <QTextStream>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// One line; a driver that quotes the password in its message does not get it shown.
int fail(QString message, int code, const QString& password = {})
{
    if (!password.isEmpty())
        message.replace(password, QStringLiteral("***"));
    QTextStream(stderr) << "erp-host: " << message << Qt::endl;
    return code;
}

bool asksForReply(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    InstallProgramLog();
    SetProgramIdentity(QStringLiteral("erp-host"));
    // --help and --version need no screen: they are answered before the application connects to one.
    if (asksForReply(argc, argv)) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        try {
            QTextStream(stdout) << ParseHostSettings(arguments).reply;
            return 0;
        } catch (const std::invalid_argument& e) {
            return fail(QString::fromUtf8(e.what()), 2);
        }
    }
    QApplication app(argc, argv);

    HostSettings settings;
    try {
        settings = ParseHostSettings(QApplication::arguments());
    } catch (const std::invalid_argument& e) {
        return fail(QString::fromUtf8(e.what()), 2);
    }
    // Without --database only the demo's own database is used: a second one is never made unasked.
    if (settings.databaseDefault && !erp::isDevelopmentDatabase(settings.databaseDir))
        return fail(
            QStringLiteral("no development database at %1: give --database DIR (a missing or empty "
                           "folder is made with the demo plant), or --driver QOCI|QODBC with --server "
                           "and --user for a production database")
                .arg(settings.databaseDir),
            2);
    QString password;
    try {
        if (settings.production())
            password = ReadHostPassword(settings.passwordFile);
    } catch (const std::invalid_argument& e) {
        return fail(QString::fromUtf8(e.what()), 2);
    }
    if (!settings.station.isEmpty())
        qputenv("ClientName", settings.station.toUtf8());
    // The demo host plays the development database's faults (ERP_DEV_ABORT_BEFORE).
    erp::installDevelopmentFaults();
    erp::connectDatabaseLayer();

    // A modal screen runs its own event loop inside the plug-in call: closing every window ends
    // it as well as the application's loop.
    bool terminated = false;
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &app, [&terminated] {
        terminated = true;
        QApplication::closeAllWindows();
        QApplication::quit();
    });

    std::unique_ptr<PluginLibrary> plugin;
    int code = 0;
    try {
        if (settings.production()) {
            OpenProductionConnection(settings, password);
        } else {
            EnsureDemoDatabase(settings.databaseDir);
            OpenHostConnection(settings);
        }
        WriteSessionParameters(settings);
        plugin = std::make_unique<PluginLibrary>(settings.pluginPath.isEmpty() ? PluginLibrary::DefaultPath()
                                                                               : settings.pluginPath);
        try {
            plugin->DBSync(QString::fromLatin1(kHostConnectionName));
        } catch (const std::runtime_error& e) {
            if (!settings.production())
                throw;
            throw std::runtime_error(
                DescribeProductionFailure(settings, QStringLiteral("DBSync"), QString::fromUtf8(e.what()))
                    .toStdString());
        }
        plugin->OpenStation(!settings.modeless, settings.lineId, settings.start);
        // Not 0 when the station could not start with nobody at its screen.
        if (settings.modeless && !terminated)
            code = QApplication::exec();
    } catch (const std::exception& e) {
        if (plugin)
            plugin->LibExit();
        CloseHostConnection();
        return fail(QString::fromUtf8(e.what()), 1, password);
    }
    plugin->LibExit();
    CloseHostConnection();
    return code;
}
