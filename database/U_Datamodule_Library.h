#pragma once

#include "database/LanguageDispatcher.h"
#include "database/Localizer.h"
#include "database/TDatabase.h"

#include <QObject>
#include <QString>

// The library's shared session module: the connection "Data_Base" that every query runs on,
// the language the host selected, and the localizer of the grid suite's texts.
//
// Deployment settings live in SettingsFileName() in the host's folder, section [Database]: its
// keys ("QT DRIVER", "SERVER NAME", "USER NAME", "PASSWORD", "ROLE PASSWORD", ...) are the
// connection's parameters until DBSync replaces them with the host's.
//
// The role password for "SET ROLE VORMA_USER" comes from the connection parameter
// "ROLE PASSWORD", else the environment variable VORMA_ROLE_PASSWORD, else the settings file;
// without one the role is not set and a warning (without any secret) is logged.
class TDataModule_Library : public QObject
{
    Q_OBJECT

public:
    // The host's folder is the folder of the process's executable.
    explicit TDataModule_Library(QObject* parent = nullptr);
    // Throws EDatabaseError when another database is already named "Data_Base".
    explicit TDataModule_Library(const QString& hostFolder, QObject* parent = nullptr);
    ~TDataModule_Library() override;

    static QString SettingsFileName() { return QStringLiteral("producao_automatizada.ini"); }
    // The settings file of a host in `hostFolder`: VORMA_SETTINGS, else the host's folder's, else
    // /etc/vorma's (runtime/InstalledFiles.h).
    static QString SettingsFile(const QString& hostFolder);
    static QString LocalizerFileName() { return QStringLiteral("traducaodevexpress.ini"); }

    // Sets the company of the calling thread's database session.
    void SetEmpresa(double codigoEmpresa);
    // The host's connection parameters as "name=value" lines joined by "\n", read from
    // vorma.vorma_session without their "*BDE*" marker; their rows are deleted.
    void RetornaParametrosSessao(QString& parametros);

    TDatabase Database1{QStringLiteral("Data_Base")};
    TLanguageDispatcher siLangDispatcher_Main;
    TLocalizer cxLocalizer;

private:
    void DataModuleCreate();
    // Runs on each connection Database1 opens by itself, on the thread that will use it.
    void Database1AfterConnect(TDatabase& sender);
    QString rolePassword() const;
    double defaultCompany() const;

    const QString FHostFolder;
};

// The library's one session module, created at load and freed by LibExit; nullptr outside.
TDataModule_Library* DataModule_Library();
// Creates the module (once; a second call returns the existing one).
TDataModule_Library* CreateDataModuleLibrary();
// Clears the reference, then destroys the module.
void FreeDataModuleLibrary();
