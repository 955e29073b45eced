// One run of TALLYX over an activity log, and the protocol by which its counts and its
// finish marker reach the disk as one commit.
//
// The stretch a run counts is fixed by its marker. The run counts up to the end the log had
// when counting began, appends the marker through the log's descriptor (where it landed is
// checked: the board may write in between), counts what the board wrote in front of it, and
// saves the record once (where no journal can be made, also before the marker: see the end of
// this comment). So the run ends within (lines in front of its marker) x the line's pause
// plus a fixed number of disk operations, however fast the board writes and however slow the
// disk is. The journal (store/journal.h) covers the moment between marker and save.
// A board may write a piece of a line between the run's look at the log's end and an append
// of ours (the first separator, a try of the marker): the block lands inside the board's
// line and stays there. The run knows such a block by the look, waits for the rest of the
// line behind it as it waits for a line's end, and counts the piece and the rest as one line,
// reading past its own bytes (counting/log_reader.h OwnBlock): with the stretch where the line
// had ended when the stretch's count began, else in front of its marker.
//
// The states of a run (`CommitState`, reporter/commit.h, which names the step that enters
// each and holds the one table of what a failure in each leaves), what is on the disk in
// each, what a stop there leaves and how the next run finishes it:
//   Checked     the directories trusted (a run as root), the log opened and locked; the
//               bytes behind its resume point's marker (or its last marker) looked at from
//               the end, and a log whose lines end in line feeds alone refused before the
//               record's lock makes Tallyx.lck; whether the record's directory takes a new
//               file found out once (platform/new_files.h), for both locks and the journal;
//               the record's lock taken, a journal and the resume points read, Tallyx.dat
//               opened for writing. A journal whose bytes the
//               log no longer holds is looked for among the log's rotated names beside it
//               (rotated_logs.h); found, that file is opened and locked too, and the stopped
//               run is finished there (all the states below, on that file) before the log
//               given is counted from its start, past the stopped run's marker; nowhere, the
//               run is refused unless the record shows the stopped run's save. Nothing
//               written; a refusal here removes a log the run made. A stop leaves nothing to
//               finish.
//   Separated   the first separator appended; the first pass and the count of the stretch
//               are in memory. A stop: the next run finds the same start (its resume point
//               or the marker search) and counts the stretch; the separator stays.
//   Journalled  Tallyx.jnl in place: the stretch's start, the log by its bytes, the record
//               as it was; the journal's file and directory flushed. A stop: the next run
//               finds the journal, sees that the log still holds the bytes it names, and
//               counts from the journal's start from the record before: the stretch once.
//               A log cut back (copytruncate) from here to the marker puts the marker into
//               the log begun anew, behind the board's first lines there: the copy's point is
//               written and flushed, and the journal handed over to the new log by its bytes
//               (the whole of it counted from its start, from the record with the copy's
//               stretch in it), before the marker where the cut is seen in time and the new
//               log holds bytes to name it by; else right behind the marker, which leaves the
//               moments in between to the run that finishes the copy and then counts the log
//               at the path from its start.
//   Marked      the finish marker and a separator appended and flushed, the lines in front
//               of the marker counted. A stop: as Journalled; the stopped run's marker is
//               read past, and one cut short at the log's end is first made a line of "="
//               that counts nothing (written over in place, never cut off).
//   Saved       Tallyx.dat replaced, file and directory flushed. A stop: as Journalled,
//               which gives the same record again.
//   Historied   the run's entry appended to Tallyx.hst and flushed (store/history_file.h:
//               the stretch it covers, by the journal's start, lines and record before,
//               and the bytes in front of what it counted). A stop: as Journalled; the run
//               that finishes the journal replaces the last entry when it covers the same
//               stretch in the same log, so the stretch has one entry, never none or two.
//               A damaged history is kept aside and begun anew, said in one line; without
//               a journal there is no history, said once.
//   Done        the journal removed, and the log's resume point written (Tallyx.pos,
//               store/resume_file.h), neither flushed: a journal that comes back is the
//               Journalled state; a resume point lost only makes the next run search. Of a
//               log cut back under the run (copytruncate), the point is its copy's: the bytes
//               the count found and where it ended, so that a run on the copy starts there;
//               it is written and flushed before the journal goes (in Saved), since losing it
//               would have the copy counted again from its last marker.
//               Only now does the run say that it made the log and which speeds no row
//               counted (`Notice`, said after the screen).
// The disk is flushed six times a run: the journal, its directory, the log, the record, its
// directory and the history's entry (and the history's directory when the run begins it;
// and the copy's resume point where the log was cut back under the run, with the handed-over
// journal and its directory where the cut came before the marker). None can go: the
// journal's file and name must be on the disk before the marker can be (the marker may reach
// it at any moment after its write), or a stop would leave the marker without the stretch
// counted; the marker, the record and the history's entry must be before the journal's
// removal can be, or a stop would leave the stretch counted twice (a marker lost), not at all
// (a record lost) or without its entry. In a directory that takes no new file there is no
// journal (the commit in place, `CommitPath::InPlace`): the record is saved after the
// stretch and after each of at most two more looks at what the board wrote meanwhile, then
// the log is marked, and what lay in front of the marker counted and saved. A stop between a
// save and the marker there counts the stretch again, as it always did.

#include "reporter/run.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/refusal.h"
#include "counting/line_places.h"
#include "platform/directory_trust.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "reporter/activity_log.h"
#include "reporter/commit.h"
#include "reporter/count_start.h"
#include "reporter/line_feed_log.h"
#include "reporter/marking.h"
#include "reporter/run_history.h"
#include "reporter/run_resume_point.h"
#include "reporter/screens.h"
#include "reporter/stopped_run.h"
#include "reporter/stretch_count.h"
#include "store/journal.h"
#include "store/log_bytes.h"
#include "store/own_files.h"
#include "store/record_lock.h"
#include "store/resume_file.h"
#include "store/stats_file.h"

namespace tallyx::reporter {
namespace {

constexpr double kFirstPassPause = 1.0;
// How often the count in front of the marker is looked at again beside a board that writes
// over what the reader read.
constexpr int kLooksForTheBoard = 3;

void stampFirstRun(StatsRecord& record, Clock& clock) {
  if (record.TotalLogons < 1 && isUnsetDate(text(record.SetupDate))) {
    store(record.SetupDate, clock.dateText());
    store(record.SetupTime, shortTime(clock.timeText()));
  }
}

// One log's count as it goes, from the first separator to the lines in front of the marker.
struct LogCount {
  FirstSeparator separated;
  // The board's line the separator broke is counted by the one reader that reads past the
  // run's own blocks: with the stretch where it had ended when that count began, else in front
  // of the marker.
  std::vector<OwnBlock> ownBlocks;
  std::uint64_t stretchLimit = ~std::uint64_t{0};
  FirstPass first;
  bool mayPutBack = false;  // the record before the run was whole, and may be written back
  RecordBytes recordBefore{};
  StatsRecord record{};
  std::optional<Counting> counting;
  LogPlace stretchStart;
  std::uint64_t countingEnd = 0;  // the log's end when the stretch's count began
  StretchEnd end;
  // What the reader read near the stretch's end, for the resume point.
  std::optional<CountedBytes> countedBytes;
};

// Checked to Separated: the first separator appended, behind the board's line it broke.
void separate(LogCount& count, ActivityLog& log, Console& console) {
  count.separated = appendFirstSeparator(log, console);
  if (!count.separated.inBoardsLine) return;
  count.ownBlocks.push_back(*count.separated.inBoardsLine);
  count.stretchLimit = count.separated.boardsLineStart;
}

// The journal of a log begun anew by a cut under the run: its bytes up to `upTo`, counted from
// its start, reading past markers, from the record `settled` that holds the copy's stretch.
Journal newLogsJournal(ActivityLog& log, std::uint64_t upTo, const RecordBytes& settled) {
  File& file = log.file();
  const LogBytes head = headOf(file, upTo);
  const LogBytes before = tailBefore(file, upTo);
  return {log.path(), head, before, head, before, 0, 0, settled};
}

// The first pass, shown, and the count set up behind the start it found, from the record as
// it was before this run (the stopped run's, where this run finishes one).
void startCounting(LogCount& count, ActivityLog& log, const std::optional<Journal>& journal,
                   bool fromTheStart, const std::vector<LogResumePoint>& points, StatsFile& stats,
                   Console& console, CountSettings& settings, const LineClassifier& classifier,
                   const Notice& notice) {
  count.first = firstPass(log, count.separated.at, count.stretchLimit, journal, fromTheStart,
                          points, console, settings, classifier, notice);
  const CountStart& resume = count.first.resume;
  showCheckedLines(console.screen, resume.totalLines);
  console.screen.setColour(kLightGreen, kBlack);
  settings.pacing.pause(console, kFirstPassPause);
  count.mayPutBack = !journal && stats.size() >= kRecordSize;
  count.recordBefore = journal ? journal->recordBefore : encode(stats.read());
  count.record = decode(count.recordBefore);
  drawProgressScreen(console.screen, console.clock.timeText());
  stampFirstRun(count.record, console.clock);
  Counting& counting = count.counting.emplace(Counting{
      std::make_unique<LogReader>(log.file(), resume.resume.offset), resume, resume.resume.line,
      count.record, console, settings.pacing, settings.threads, classifier});
  counting.counter.noteUnmatchedSpeeds(counting.unmatched);
  counting.heldLine = count.first.heldLine;
  CountedBytes& kept = count.countedBytes.emplace(count.separated.at);
  kept.seen(count.first.keptFrom, count.first.inFrontOfTheStart);
  keepCountedBytes(counting, kept);
  if (count.first.countedAhead) take(counting, *count.first.countedAhead);
  count.stretchStart = resume.resume;
}

// A log cut back (copytruncate) between the look at its end and the reads of the bytes in
// front of it leaves bytes that name neither the copy nor the log begun anew: the end is then
// looked at again, in the log begun anew. Each look more takes another cut, so a few suffice.
constexpr int kLooksAtTheEnd = 4;

// The log's end now, and in `end` its bytes in front of it as one look found them.
std::uint64_t endWithItsBytes(ActivityLog& log, StretchEnd& end) {
  std::uint64_t size = log.size();
  end = bytesInFront(log.file(), size);
  for (int look = 1; look < kLooksAtTheEnd && !end.whole(size); ++look) {
    size = log.size();
    end = bytesInFront(log.file(), size);
  }
  return size;
}

// The stretch: up to the end the log has now.
void countStretch(LogCount& count, ActivityLog& log) {
  Counting& counting = *count.counting;
  const std::uint64_t countingEnd = count.countingEnd = endWithItsBytes(log, count.end);
  // A board only lengthens the log or writes at its own place: a log shorter than where this
  // run's first separator landed was cut back, even where the board has written the log begun
  // anew up to the start the first pass found or past it (cut while that pass read, its start
  // taken from the copy's bytes and the new log's both).
  if (countingEnd < counting.reader->offset() || countingEnd < count.separated.at) {
    // Cut back since the first pass (copytruncate): what lay behind the start is in the copy,
    // and the log begun anew is counted whole, as the journal says should the run stop.
    counting.reader = std::make_unique<LogReader>(log.file());
    counting.lineNumbersKnown = false;
    count.stretchStart = {};
    count.ownBlocks.clear();
    count.stretchLimit = countingEnd;
  }
  countTheStretch(counting, {count.stretchStart.offset, std::min(countingEnd, count.stretchLimit)});
  // The board's line the separator broke, ended by the count's start, is counted now by the
  // reader that reads past the run's own bytes: a log cut back behind the marker leaves that
  // line to the copy, whose run starts where this count ended and knows nothing of the
  // separator inside it.
  const std::optional<std::uint64_t> restEnd =
      count.ownBlocks.empty() ? std::nullopt
                              : lineEndFrom(log.file(), count.ownBlocks.back().end, kLogTailLength);
  if (restEnd && *restEnd <= countingEnd) {
    counting.reader->passOver(count.ownBlocks);
    counting.reader->stopAt(*restEnd);
    countEndedLines(counting);
  }
  noteStretchEnd(counting, count.end, true);
}

// The journal that covers the stretch: where it starts, the log by its bytes, the board's
// bytes in front of the first separator, and the record before.
Journal coveringJournal(ActivityLog& log, const LogCount& count) {
  const std::uint64_t boardsEnd = std::min(count.separated.at, count.countingEnd);
  return {log.path(),
          count.end.head,
          count.end.before,
          headOf(log.file(), boardsEnd),
          tailBefore(log.file(), boardsEnd),
          count.stretchStart.offset,
          count.stretchStart.line,
          count.recordBefore};
}

// A log cut back behind the marker (copytruncate) leaves the marker to the copy, with the
// lines in front of it that the reader no longer found: the copy's point says where this
// run's count ended, and the marker there is read past. (A board writing over the marker at
// its own place leaves the log as long as it was: that is no cut.)
void noteCutBehindMarker(LogCount& count, ActivityLog& log, const MarkerPlace& marker) {
  Counting& counting = *count.counting;
  if (!counting.lineNumbersKnown || log.size() >= marker.end) return;
  counting.lineNumbersKnown = false;
  noteStretchEnd(counting, count.end, true);
}

// Where the bytes this run's point keeps may begin at the earliest: where the last run's point
// began to keep them, in front of this run's start, else where this run's count began.
std::uint64_t keptFrom(const LogCount& count) {
  return count.first.inFrontOfTheStart.empty() ? count.stretchStart.offset : count.first.keptFrom;
}

// One log counted into the record, through the states of reporter/commit.h. `journal` is the
// stopped run this one finishes in this log, if any; `fromTheStart` counts the whole log,
// reading past its markers: the log that took the place of a stopped run's log, finished
// elsewhere just now, whose only marker can be that run's (landed behind a cut).
void countLog(ActivityLog& log, const std::optional<Journal>& journal, bool fromTheStart,
              std::vector<LogResumePoint> points, StatsFile& stats, NewFiles newFiles,
              Console& console, Disk& disk, CountSettings& settings, const Notice& notice) {
  LogCount count;
  separate(count, log, console);
  const LineClassifier classifier;
  startCounting(count, log, journal, fromTheStart, points, stats, console, settings, classifier,
                notice);
  countStretch(count, log);
  // A log cut back (copytruncate) after the stopped run's journal was found to cover it: the
  // stretch is in the copy now, where the next run finishes it; nothing is saved or marked.
  if (journal && !coversLog(log.file(), *journal))
    throw Refusal(cutWhileFinishingRefusal(log.path()));

  Counting& counting = *count.counting;
  const Journal covering = coveringJournal(log, count);
  Commit commit(
      {disk, stats, count.recordBefore, covering, newFiles, journal.has_value(), count.mayPutBack});
  commit.cover(counting, log, count.end);
  const bool journalled = commit.path() == CommitPath::Journal;
  MarkerPlace marker;
  bool pointLeft = false;
  const auto resumePoint = [&] {
    if (pointLeft) return;
    pointLeft = true;
    commitResumePoint(disk, newFiles, log, counting, std::move(points), keptFrom(count),
                      count.separated.at, marker, count.end, *count.countedBytes);
  };
  // A log cut back (copytruncate) once the journal names the stretch, before the marker: the
  // marker goes into the log begun anew, behind the board's first lines there, which only this
  // run counts; a stop would leave the journal naming the copy alone (or, cut before it was
  // written, no bytes at all, which any log holds), and those lines in front of a marker would
  // be taken as counted wherever that log goes. So the copy's stretch is settled first (its
  // point flushed: a run on the copy starts where this count ended, not at its last marker),
  // then the journal is handed over to the new log by its bytes up to `upTo`: counted from its
  // start, reading past this run's marker, from the record with the copy's stretch in it. Not
  // where the copy's point cannot be made.
  const RecordBytes settled = encode(count.record);
  const bool countedWithLineNumbers = counting.lineNumbersKnown;
  const auto handOver = [&](std::uint64_t upTo) {
    commit.handOver([&] {
      counting.lineNumbersKnown = false;
      if (countedWithLineNumbers) {
        pointLeft = true;
        if (!commitResumePoint(disk, newFiles, log, counting, points, keptFrom(count),
                               count.separated.at, marker, count.end, *count.countedBytes))
          return false;
      }
      return writeJournal(disk, newLogsJournal(log, upTo, settled), newFiles);
    });
  };
  // Whether the journal names another log than the one at the path now: the log was cut since
  // the count (the journal names the copy), or before it while the log begun anew was still
  // empty (the journal names no byte of it).
  const auto namesAnotherLog = [&] {
    return countedWithLineNumbers ? !counting.lineNumbersKnown : covering.head.length == 0;
  };
  // The new log's bytes seen before the marker name it; a log still empty names nothing, and
  // is named once the marker is in it.
  if (journalled && countedWithLineNumbers && log.size() < counting.reader->offset()) {
    counting.reader = std::make_unique<LogReader>(log.file());
    counting.lineNumbersKnown = false;
    count.ownBlocks.clear();
  }
  if (commit.mayHandOver() && namesAnotherLog() && log.size() > 0) handOver(log.size());
  marker = markLog(counting, log, commit, count.ownBlocks);
  commit.marked();
  // Counted in front of the marker, then looked at again: where a board holding the log wrote
  // over bytes the reader read, the count goes back and counts them again, a few times at most.
  const auto countInFront = [&] { return countInFrontOf(counting, log, marker, count.ownBlocks); };
  bool inFront = countInFront();
  for (int look = 0; look < kLooksForTheBoard &&
                     rereadWhatTheBoardWroteOver(counting, log, *count.countedBytes, marker.begin);
       ++look)
    inFront = countInFront() || inFront;
  // Cut between the look and the append, or while the new log was still empty: the marker
  // landed behind the cut, the lines in front of it in the new log are counted already, and
  // the journal is handed over all the same, naming the new log up to the marker's end.
  if (commit.mayHandOver() && namesAnotherLog()) handOver(marker.end);
  noteCutBehindMarker(count, log, marker);
  commit.save(count.record, inFront);
  commit.keepInHistory([&] {
    keepInHistory(disk, log,
                  {covering, journalled, journal.has_value(), marker.begin, marker.end,
                   count.record, counting.linesRead - count.first.resume.resume.line},
                  notice);
  });
  // The point of a copy cut off under the run is the only record that its stretch is counted:
  // it is on the disk before the journal goes, so that a stop in between finishes the run
  // in the copy again, and never leaves the copy to be counted from its last marker.
  const bool cutUnderTheRun = !counting.lineNumbersKnown;
  if (cutUnderTheRun) commit.leaveResumePoint(resumePoint);
  commit.removeJournal();
  if (!cutUnderTheRun) commit.leaveResumePoint(resumePoint);
  log.file().close();
  if (log.made()) notice(madeLogNotice(log.path()));
  if (const auto speeds = counting.unmatched.notice()) notice(*speeds);
}

}  // namespace

ExitStatus runReporter(const std::string& logPath, Console& console, Disk& disk,
                       CountSettings settings, const Notice& notice, const std::string& command) {
  Screen& screen = console.screen;
  screen.clear();
  if (logPath.empty()) {
    drawHelpScreen(screen);
    return ExitStatus::Help;
  }
  drawTitleScreen(screen);
  requireTrustedRun(disk, {".", directoryOf(logPath)},
                    command.empty() ? "TALLYX " + logPath : command);
  ActivityLog log(disk, logPath);
  log.open();
  std::optional<RecordLock> lock;
  StoppedRun stopped;
  std::optional<ActivityLog> rotated;
  std::optional<StatsFile> stats;
  std::vector<LogResumePoint> points;
  // Checked: the log looked at, whether the record's directory takes a new file found out,
  // the log locked, the record's lock taken, the journal and the resume points read, the record
  // opened; a refusal here removes a log the run made.
  NewFiles newFiles = NewFiles::Taken;
  try {
    if (holdsOnlyLineFeeds(log.file(), stretchFloor(log, disk)))
      throw Refusal(lineFeedRefusal(logPath));
    newFiles = newFilesIn(disk, ".");
    log.lock(newFiles);
    lock.emplace(disk, "TALLYX", newFiles);
    stopped = takeJournal(disk, log);
    if (const auto passedOver = foreignOwnFile(disk, kResumePointName)) notice(*passedOver);
    if (stopped.rotated) {
      rotated.emplace(disk, *stopped.rotated);
      rotated->open();
      endHalfWrittenMarker(*rotated);
    }
    points = readResumePoints(disk);
    stats.emplace(disk, newFiles);
    if (stats->made()) notice(madeRecordNotice(disk));
  } catch (...) {
    log.removeIfMadeEmpty();
    throw;
  }
  // Checked: the commit of each log follows (countLog).
  if (!rotated) {
    countLog(log, stopped.journal, false, std::move(points), *stats, newFiles, console, disk,
             settings, notice);
    return ExitStatus::Done;
  }
  // The stopped run is finished in the log it counted, which is marked as that run would have
  // marked it; then the log given is counted from a journal of its own. No run but the stopped
  // one can have marked the log now at its path since: the journal kept every other out.
  countLog(*rotated, stopped.journal, false, std::move(points), *stats, newFiles, console, disk,
           settings, notice);
  points = readResumePoints(disk);
  stats.emplace(disk, newFiles);
  drawTitleScreen(screen);
  const bool samePath = stopped.journal->logPath == logPath;
  countLog(log, std::nullopt, samePath, std::move(points), *stats, newFiles, console, disk,
           settings, notice);
  return ExitStatus::Done;
}

}  // namespace tallyx::reporter
