#pragma once

#include "runtime/TDateTime.h"

// The modal station opens only when the server clock and the local clock are at most 0.125 day
// (3 hours) apart, limits included. Compared in whole seconds, the server clock's precision: the
// local clock's fraction of a second is dropped.
bool ClocksAgree(TDateTime server, TDateTime local);
