#pragma once
// The run a stopped one left to finish, found by its journal: in the log given, or in a
// rotated log beside it; refused where its log is nowhere to be found.

#include <optional>
#include <string>

#include "platform/disk.h"
#include "reporter/activity_log.h"
#include "store/journal.h"

namespace tallyx::reporter {

// The run a stopped one left to finish: the same stretch, from the record as it was before,
// in the log it covers, `rotated` when that log is no longer the one given (rotated away,
// copied and cut) and was found beside it by its bytes. A journal is never dropped for another
// log while its count may be missing: where its log is nowhere, the run is refused.
struct StoppedRun {
  std::optional<Journal> journal;
  std::optional<std::string> rotated;
};

// The journal of a stopped run, and the log it covers; none where there is no journal or the
// stopped run's save reached the disk. A Refusal where the journal's log is nowhere.
StoppedRun takeJournal(Disk& disk, ActivityLog& log);

// The line that refuses a run whose log was cut back while it finished a stopped run there.
std::string cutWhileFinishingRefusal(const std::string& logPath);

}  // namespace tallyx::reporter
