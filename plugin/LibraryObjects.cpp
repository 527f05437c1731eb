#include "plugin/LibraryObjects.h"

#include "database/U_Datamodule_Library.h"
#include "dialogs/ExceptionGuard.h"
#include "dialogs/U_Erro.h"
#include "plugin/StationScreen.h"
#include "runtime/FormatSettings.h"

void CreateLibraryObjects()
{
    if (LibraryObjectsExist())
        return;
    // The search dialogs come first once the library has them.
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
    LiberarF_Erro();
    FreeDataModuleLibrary();
}
