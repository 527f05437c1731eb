#pragma once

namespace erp {

// Registers the development database with the database layer (database/DevelopmentDatabase.h):
// what opens a QSQLITE connection through TDatabase calls it first. Any number of times.
void connectDatabaseLayer();

} // namespace erp
