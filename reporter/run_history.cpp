/*
 * Builds a run's history entry from three sources: the date and time in the finish marker read
 * back from the log, the stretch held in the journal, and the counters before and after the run.
 */
#include "reporter/run_history.h"

#include <string>

#include "counting/resume_marker.h"
#include "store/history_file.h"
#include "store/log_bytes.h"

namespace tallyx::reporter {

void keepInHistory(Disk& disk, ActivityLog& log, const RunForHistory& run, const Notice& notice) {
  if (!run.journalled) {
    // Without a journal a run stopped after its entry could not tell it was there.
    notice(std::string("no history kept: this directory takes no new file, so ") + kHistoryName +
           " could not be kept exactly once");
    return;
  }
  std::string markerLine(static_cast<std::size_t>(run.markerEnd - run.markerBegin), '\0');
  // Cut to the bytes actually read, so a short read leaves no zero padding for the clock to be
  // parsed from.
  markerLine.resize(log.file().readAt(run.markerBegin, markerLine.data(), markerLine.size()));
  const MarkerClock clock = clockOfMarker(markerLine);

  const Journal& journal = run.covering;
  const std::uint64_t recordBefore = recordChecksum(journal.recordBefore);
  HistoryEntry entry;
  entry.kind = HistoryEntry::Kind::Run;
  entry.date = clock.date;
  entry.time = clock.time;
  entry.stretch = {journal.startOffset, journal.countedLines, recordBefore, journal.counted};
  entry.lines = run.linesCounted;
  entry.logPath = journal.logPath;
  entry.changes = counterChanges(journal.recordBefore, encode(run.record));
  // The stopped run may already have entered this same stretch, so a run finishing it replaces
  // that last entry instead of adding a second.
  const HistoryAppend append{
      std::move(entry), recordBefore,
      run.finishesAStoppedRun ? LastEntry::ReplacedWhenSameStretch : LastEntry::Kept,
      [&log](const LogBytes& bytes) { return stillHolds(log.file(), bytes); }};
  for (const std::string& said : appendToHistory(disk, append)) notice(said);
}

}  // namespace tallyx::reporter
