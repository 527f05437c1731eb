#pragma once

#include <QString>

namespace erp {

struct DemoHistory
{
    int days = 365;           // past production days before today
    int boxesPerDay = 20000;  // boxes, each with its pre-label and its log row
    int logRowsToday = 20000; // log rows already written today on the line
    int line = 1;             // production line of today's rows
};

// Fills a development database that holds the demo plant with past production, directly in
// SQLite (one transaction, prepared statements), fast: a year in well under a few minutes.
//
// Each past day repeats the demo's programmed orders (closed, items concluded) and spreads its
// boxes over their items from 05:00 to 23:00: box record, stock entry, produced pre-label (with
// its separation lot for destinations that separate lots) and the station's log row, plus one
// error turn after every 20 boxes. Today, on `line`, an earlier concluded order holds the
// successful turns of `logRowsToday` (one in ten is an error) between midnight and the server
// clock; none of them takes a separation lot. Ids come from the sequences (advanced past them)
// or, for tables without one, from above the highest id; pre-labels from 10000001 on, out of the
// demo's, demo-line's and the benchmark's ranges. Throws ErpError.
void fillDemoHistory(const QString& databaseDir, const DemoHistory& history);

} // namespace erp
