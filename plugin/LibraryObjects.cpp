#include "plugin/LibraryObjects.h"

#include "database/U_Datamodule_Library.h"
#include "dialogs/C_PesquisaGlobais.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/U_Erro.h"
#include "plugin/StationScreen.h"
#include "runtime/FormatSettings.h"

void CreateLibraryObjects()
{
    if (LibraryObjectsExist())
        return;
    CriarPesquisasGlobais();
    CriarF_Erro();
    CreateDataModuleLibrary();
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

bool LibraryObjectsExist()
{
    return DataModule_Library() != nullptr;
}

void FreeLibraryObjects()
{
    FreeStationScreen();
    SetApplicationExceptionHandler({});
    LiberarPesquisasGlobais();
    LiberarF_Erro();
    FreeDataModuleLibrary();
}
