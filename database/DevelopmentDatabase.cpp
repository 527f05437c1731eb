/*
 * Keeps one process-wide pointer to the implementation, atomic so that threads can read it while
 * it is set; asking before registration throws instead of yielding a null reference.
 */
#include "database/DevelopmentDatabase.h"

#include "database/DatabaseError.h"

#include <atomic>

namespace {

std::atomic<const DevelopmentDatabase*> registered{nullptr};

} // namespace

void RegisterDevelopmentDatabase(const DevelopmentDatabase* implementation)
{
    registered = implementation;
}

const DevelopmentDatabase& RegisteredDevelopmentDatabase()
{
    const DevelopmentDatabase* implementation = registered.load();
    if (!implementation)
        throw EDatabaseError(QStringLiteral("No development database is registered"));
    return *implementation;
}
