/*
 * Compares the two clocks as whole milliseconds, so the limit is an exact integer test.
 */
#include "plugin/ClockCheck.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr long long kLimitMsecs = 3LL * 60 * 60 * 1000; // 0.125 day

long long toMsecs(TDateTime value)
{
    return std::llround(value * MSecsPerDay);
}

} // namespace

bool ClocksAgree(TDateTime server, TDateTime local)
{
    const long long localMsecs = toMsecs(local);
    // Rounds down for negative values too: -1 becomes -1000, not 0.
    const long long localSecondMsecs = localMsecs - ((localMsecs % 1000) + 1000) % 1000;
    return std::llabs(toMsecs(server) - localSecondMsecs) <= kLimitMsecs;
}
