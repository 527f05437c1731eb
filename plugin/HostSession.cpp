/*
 * Ties the library to a connection the host has already opened. The thread is checked before the
 * shared objects are made, and the connection before it is attached. It is attached twice: first
 * to fetch the session parameters through it, then again once they are stored. The language is
 * chosen last because it is read from those parameters. A failed check throws and leaves the later
 * steps undone.
 */
#include "plugin/HostSession.h"

#include "database/DatabaseError.h"
#include "database/U_Datamodule_Library.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/U_Erro.h"
#include "erp/ErpDatabase.h"
#include "erp/connector/ErpConnector.h"
#include "plugin/LibraryObjects.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QThread>
#include <stdexcept>

namespace {

// The library's widgets and the host's connection live on the host's user-interface thread.
void checkUiThread()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("The host has no QApplication");
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        throw std::logic_error("DBSync runs on the host's user-interface thread");
}

// Qt connections belong to the thread that made them; the library runs on the host's UI thread.
void checkHostConnection(const QString& name)
{
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("No host connection given"));
    if (!QSqlDatabase::contains(name))
        throw EDatabaseError(QStringLiteral("No connection named '%1'").arg(name));
    // With false Qt does not open a closed connection, so isOpen below tells the state the host
    // left it in. For a connection of another thread Qt returns an invalid object, although
    // contains has found the name.
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("The connection '%1' belongs to another thread").arg(name));
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("The connection '%1' is not open").arg(name));
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE")) {
        if (!erp::isSetUp(db))
            throw EDatabaseError(
                QStringLiteral("The connection '%1' is not on an ERP development database").arg(name));
    } else if (driver != QLatin1String("QOCI") && driver != QLatin1String("QODBC")) {
        throw EDatabaseError(
            QStringLiteral("The driver %1 of connection '%2' cannot be used").arg(driver, name));
    }
}

} // namespace

// Blanks around the number are ignored: " 2 " gives 2, while "", "x" and "0" give Portuguese.
int LanguageFromParameter(const QString& value)
{
    bool ok = false;
    const int language = value.trimmed().toInt(&ok);
    if (!ok || language < TLanguageDispatcher::Portuguese || language > TLanguageDispatcher::English)
        return TLanguageDispatcher::Portuguese;
    return language;
}

void SyncWithHost(const QString& connectionName)
{
    checkUiThread();
    // A host on the development database: the library's statements reach it through the connector.
    erp::connectDatabaseLayer();
    CreateLibraryObjects();
    // The dialog is looked up at each error instead of being captured, so the handler holds no
    // pointer that could outlive it.
    SetApplicationExceptionHandler([](const std::exception& error) {
        if (F_Erro())
            F_Erro()->Translate(error);
    });

    TDataModule_Library& module = *DataModule_Library();
    TDatabase& database = module.Database1;
    // Closed before the check, so that a repeated call whose new connection is refused does not go
    // on with the earlier one.
    database.Close();
    checkHostConnection(connectionName);
    database.AttachHostConnection(connectionName);

    QString parametros;
    module.RetornaParametrosSessao(parametros);

    // The parameters change only while the connection is detached.
    database.DetachHostConnection();
    database.SetParams(parametros.split(u'\n', Qt::SkipEmptyParts));
    database.AttachHostConnection(connectionName);

    module.siLangDispatcher_Main.SetActiveLanguage(
        LanguageFromParameter(database.ParamValue(QStringLiteral("LANGUAGE"))));
}
