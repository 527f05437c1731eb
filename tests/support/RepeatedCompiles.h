#pragma once

#include "erp/SqliteStatement.h"

#include <functional>

namespace testsupport {

// The SQLite compiles (erp::compiledStatements) of `run` done three times more after a first run.
inline qint64 compilesAfterTheFirstRun(const std::function<void()>& run)
{
    run();
    const qint64 compiled = erp::compiledStatements();
    for (int i = 0; i < 3; ++i)
        run();
    return erp::compiledStatements() - compiled;
}

} // namespace testsupport
