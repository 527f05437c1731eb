// erp-host: a demo host of the station plug-in. It does what the ERP does: opens its database
// session, writes its connection parameters for the plug-in, loads the plug-in, calls DBSync,
// opens the station screen and calls LibExit before it ends.
#include "erp/connector/ErpConnector.h"
#include "erp/development/DevelopmentFaults.h"
#include "harness/TerminationSignal.h"
#include "host/HostConnection.h"
#include "host/HostPassword.h"
#include "host/HostSettings.h"
#include "host/PluginLibrary.h"
#include "host/ProductionConnection.h"

#include <QApplication>
#include <QTextStream>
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp-host"));

    HostSettings settings;
    try {
        settings = ParseHostSettings(QApplication::arguments());
    } catch (const std::invalid_argument& e) {
        return fail(QString::fromUtf8(e.what()), 2);
    }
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
