#pragma once
// A run's entry in the board's history (store/history_file.h), as one step of the run's
// commit: after the record is saved, before the journal is removed.

#include <cstdint>

#include "platform/disk.h"
#include "record/stats_record.h"
#include "reporter/activity_log.h"
#include "reporter/run.h"
#include "store/journal.h"

namespace tallyx::reporter {

struct RunForHistory {
  const Journal& covering;    // the journal this run wrote: its stretch and record before
  bool journalled;            // false in a directory that takes no new file
  bool finishesAStoppedRun;   // a stopped run's journal was taken
  std::uint64_t markerBegin;  // the run's finish marker in the log, behind its CR
  std::uint64_t markerEnd;
  const StatsRecord& record;  // as saved
  std::int64_t linesCounted;
};

// Appends the run's entry and flushes it; without a journal there is none, said once. A
// damaged history or one that cannot be kept is said through `notice`; a failing write is a
// FileError, which leaves the journal for the next run to finish.
void keepInHistory(Disk& disk, ActivityLog& log, const RunForHistory& run, const Notice& notice);

}  // namespace tallyx::reporter
