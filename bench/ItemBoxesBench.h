#pragma once

#include "bench/Figures.h"

// One order item's boxes through the station's turns on the Torfresma line of a fresh demo plant:
// the process CPU per box of the item's first and last thousand, side by side, and their ratio
// (added to `table` beside its goal). Fewer than 2010 boxes shorten both spans to half of what
// follows the warm-up.
ComparisonTable itemBoxesFigures(FigureTable& table, int boxes);
