// A SQLite extension for a data source of the SQLite ODBC driver (its DSN's LoadExt): it attaches
// each "<schema>.sqlite" beside the data source's main file under the schema's name, as the
// development database does on its own connections, so that statements name their tables as the
// ERP's do ("vorma.vorma_session") and reach SQLite as they are written.
//
// It also keeps unixODBC's libodbcinst loaded. The driver loads that library on each connection to
// read its data source's settings, and unloads it with the settings it cached still allocated;
// LeakSanitizer would report them at the exit of every process that used the data source.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error,
                                                                             const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api)
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    namespace fs = std::filesystem;
    const char* mainName = sqlite3_db_filename(db, "main");
    if (!mainName || !*mainName)
        return SQLITE_OK;
    const fs::path mainFile(mainName);
    std::error_code listing;
    for (const fs::directory_entry& entry : fs::directory_iterator(mainFile.parent_path(), listing)) {
        const fs::path& file = entry.path();
        std::error_code ignored;
        if (file.extension() != ".sqlite" || fs::equivalent(file, mainFile, ignored))
            continue;
        char* attach = sqlite3_mprintf("ATTACH DATABASE %Q AS %Q", file.c_str(), file.stem().c_str());
        const int result = sqlite3_exec(db, attach, nullptr, nullptr, error);
        sqlite3_free(attach);
        if (result != SQLITE_OK)
            return result;
    }
    return listing ? SQLITE_CANTOPEN : SQLITE_OK;
}
