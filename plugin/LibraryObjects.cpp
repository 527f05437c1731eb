#include "plugin/LibraryObjects.h"

#include "database/U_Datamodule_Library.h"
#include "devices/RotinasDispositivos.h"
#include "dialogs/C_PesquisaGlobais.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/U_Erro.h"
#include "labels/FilasEtiquetas.h"
#include "labels/MapaPortas.h"
#include "plugin/StationScreen.h"
#include "runtime/FormatSettings.h"

#include <QCoreApplication>

void CreateLibraryObjects()
{
    if (LibraryObjectsExist())
        return;
    CriarPesquisasGlobais();
    CriarF_Erro();
    CreateDataModuleLibrary();
    // From the host's settings file: serial port names of the database ("COM3") to device paths,
    // and printer ports of Windows stations ("LPT1", "\\server\zebra") to this machine's printers.
    const QString configuracao = TDataModule_Library::SettingsFile(QCoreApplication::applicationDirPath());
    SetMapaPortasSerial(CarregarMapaPortasSerial(configuracao));
    SetMapaPortasImpressora(CarregarMapaPortasImpressora(configuracao));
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
