#pragma once

#include <QString>
#include <memory>

struct sqlite3;

namespace erp {

// Copies the write-ahead logs of the development databases that sessions hold open into their
// files, on a thread of its own, every CheckpointIntervalMs: the sessions' connections do not do
// it themselves (their automatic checkpoints are off), so no commit waits for the copy and its
// sync to the disk. The checkpoints are passive: they never wait for, nor block, a reader or a
// writer.
constexpr int CheckpointIntervalMs = 500;

// A log is copied, it does not shrink: it starts again from its beginning only when a writer finds
// it wholly copied and no reader in it, which stations that read and write all the time never
// leave. So a log that has grown past this size, or that got no commit since the last copy (an
// idle station), is copied whole and truncated: that waits up to TruncateWaitMs for the writer and
// the readers of the moment, and new writers wait for it meanwhile; it is tried again later when
// they do not let it.
constexpr qint64 LogSizeLimitBytes = 8 * 1024 * 1024;
constexpr int TruncateWaitMs = 100;
// A commit that leaves a log past the limit brings the next round forward, to this long after the
// last one at the earliest.
constexpr int HurriedSpacingMs = 50;

// Keeps the database in `databaseDir` checkpointed while the returned lease lives; the thread
// closes its connection to the database with the last lease, and ends with the last database.
// The commits of `session`, when given, hurry the rounds (its write-ahead log hook; the automatic
// checkpoints must be off). Throws ErpError when the database cannot be opened.
std::shared_ptr<void> holdBackgroundCheckpoints(const QString& databaseDir, sqlite3* session = nullptr);

} // namespace erp
