// The library's exports. The shared objects are made by the first DBSync, not during dlopen:
// there the library's own static data may not be initialised yet, nor the host's QApplication
// exist.
#include "plugin/ExportResult.h"
#include "plugin/HostSession.h"
#include "plugin/LibraryObjects.h"
#include "plugin/ProducaoAutomatizada.h"
#include "plugin/StationLauncher.h"

#define LIB_EXPORT __attribute__((visibility("default")))

extern "C" {

LIB_EXPORT int DBSync(void*, const char* connectionName, void*)
{
    return RunExport([connectionName] { SyncWithHost(QString::fromUtf8(connectionName)); });
}

LIB_EXPORT int Ex_F_ProducaoAutomatizada(void*, bool modal)
{
    return RunExport([modal] { OpenStation(modal, 0, false); });
}

LIB_EXPORT int Ex_F_ProducaoAutomatizadaOpcoes(void*, bool modal, int idLinha, bool iniciar)
{
    return RunExport([=] { OpenStation(modal, idLinha, iniciar); });
}

LIB_EXPORT void LibExit(void)
{
    RunExport([] { FreeLibraryObjects(); });
}

LIB_EXPORT const char* LibLastError(void)
{
    return LastExportError();
}

} // extern "C"
