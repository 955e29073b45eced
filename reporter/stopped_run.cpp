#include "reporter/stopped_run.h"

#include <cerrno>

#include "common/refusal.h"
#include "platform/dos_names.h"
#include "platform/file.h"
#include "reporter/marking.h"
#include "reporter/rotated_logs.h"
#include "store/own_files.h"
#include "store/stats_file.h"

namespace tallyx::reporter {
namespace {

// A stopped run of another log holds up this directory's record until that log is counted;
// of a log that is no longer there, or no longer holds what the journal names, nothing can be
// counted again.
void refuseForAnotherLog(Disk& disk, const Journal& journal) {
  try {
    File other(disk, journal.logPath, File::Mode::Inspect);
    if (coversLog(other, journal)) throw Refusal(stoppedRunRefusal(journal.logPath));
  } catch (const FileError& error) {
    if (error.operation() != FileOperation::Open || error.code() != ENOENT) throw;
  }
}

// Whether the stopped run's record reached the disk: the record differs from the one the
// journal holds as it was before (TLYX-SET writes nothing while a journal waits). Equal, the
// save may be missing, or the stretch counted nothing: only counting it again tells.
bool savedAlready(Disk& disk, const Journal& journal) {
  if (!disk.exists(findAsDos(disk, kStatsFileName))) return false;
  StatsFile stats = StatsFile::toRead(disk);
  const RecordBytes now = encode(stats.read());
  stats.close();
  return now != journal.recordBefore;
}

// A stopped run whose log is nowhere to be found: the one line that says what it was and what
// the sysop can do. Where only rotated files that are no logs of ours hold it, it names them.
std::string lostLogRefusal(const Journal& journal, const std::vector<std::string>& passedOver) {
  const std::string stopped =
      "a run of TALLYX on " + journal.logPath + " was stopped before its counts were saved, and ";
  const std::string orRemove = " to go on without that run's lines; nothing was written";
  if (!passedOver.empty()) {
    std::string why;
    for (const std::string& one : passedOver) why += (why.empty() ? "" : "; ") + one;
    return stopped +
           "what it counted is only in a rotated log that is no file of these programs (" + why +
           "); give it to a user who may write " + kStatsFileName +
           " and run TALLYX again, or remove " + kJournalName + orRemove;
  }
  return stopped + "neither that log nor a rotated one beside it (" + journal.logPath +
         ".1, -YYYYMMDD, .old, ...) holds what it counted; " +
         "put that log back beside it under a rotated name and run TALLYX again, or remove " +
         kJournalName + orRemove;
}

}  // namespace

std::string cutWhileFinishingRefusal(const std::string& logPath) {
  return logPath +
         " was cut back (copied and emptied) while this run finished a stopped run on it; "
         "nothing was counted or saved; run TALLYX " +
         logPath + " again, which finishes that run in the copy";
}

StoppedRun takeJournal(Disk& disk, ActivityLog& log) {
  std::optional<Journal> journal = readJournal(disk);
  if (!journal) return {};
  if (isJournalsLog(log.file(), *journal)) {
    endHalfWrittenMarker(log);
    return {journal, std::nullopt};
  }
  // Beside the log first: a stopped run that was finishing a rotated log is finished there.
  std::vector<std::string> passedOver;
  if (std::optional<std::string> rotated = findJournalsLog(disk, log.path(), *journal, &passedOver))
    return {journal, rotated};
  // A power cut may have taken back the run's own separator and marker, never flushed, and
  // left the board's bytes in front of them: the stretch is counted from them again.
  if (journal->logPath == log.path() && coversAllButTheRunsOwnBytes(log.file(), *journal))
    return {journal, std::nullopt};
  refuseForAnotherLog(disk, *journal);
  std::optional<std::string> rotated;
  if (journal->logPath != log.path())
    rotated = findJournalsLog(disk, journal->logPath, *journal, &passedOver);
  if (rotated) return {journal, rotated};
  // The stopped run saved its counts and only its journal's removal was missing: nothing is
  // left to count again, and the log is counted as it is now.
  if (savedAlready(disk, *journal)) return {};
  throw Refusal(lostLogRefusal(*journal, passedOver));
}

}  // namespace tallyx::reporter
