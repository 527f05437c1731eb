#include "plugin/LibraryObjects.h"

#include "database/U_Datamodule_Library.h"
#include "devices/RotinasDispositivos.h"
#include "dialogs/C_PesquisaGlobais.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/U_Erro.h"
#include "labels/FilasEtiquetas.h"
#include "plugin/StationScreen.h"
#include "runtime/FormatSettings.h"

#include <QCoreApplication>
#include <QDir>

void CreateLibraryObjects()
{
    if (LibraryObjectsExist())
        return;
    CriarPesquisasGlobais();
    CriarF_Erro();
    CreateDataModuleLibrary();
    // Serial port names of the database ("COM3") to device paths, from the host's settings file.
    SetMapaPortasSerial(CarregarMapaPortasSerial(
        QDir(QCoreApplication::applicationDirPath()).filePath(TDataModule_Library::SettingsFileName())));
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

bool LibraryObjectsExist()
{
    return DataModule_Library() != nullptr;
}

void FreeLibraryObjects()
{
    FreeStationScreen();
    EncerrarFilasEtiquetas();
    SetApplicationExceptionHandler({});
    LiberarPesquisasGlobais();
    LiberarF_Erro();
    FreeDataModuleLibrary();
}
