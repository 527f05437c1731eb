#pragma once

#include <QString>
#include <memory>

namespace erp {

// Copies the write-ahead logs of the development databases that sessions hold open into their
// files, on a thread of its own, every CheckpointIntervalMs: the sessions' connections do not do
// it themselves (their automatic checkpoints are off), so no commit waits for the copy and its
// sync to the disk. The checkpoints are passive: they never wait for, nor block, a reader or a
// writer.
constexpr int CheckpointIntervalMs = 500;

// Keeps the database in `databaseDir` checkpointed while the returned lease lives; the thread
// closes its connection to the database with the last lease, and ends with the last database.
// Throws ErpError when the database cannot be opened.
std::shared_ptr<void> holdBackgroundCheckpoints(const QString& databaseDir);

} // namespace erp
