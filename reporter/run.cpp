// One run of TALLYX over an activity log, and the protocol by which its counts and its
// finish marker reach the disk as one commit.
//
// The stretch a run counts is fixed by its marker. The run counts up to the end the log had
// when counting began, appends the marker through the log's descriptor (where it landed is
// checked: the board may write in between), counts what the board wrote in front of it, and
// saves the record once. So the run ends within (lines in front of its marker) x the line's
// pause plus a fixed number of disk operations, however fast the board writes and however
// slow the disk is. The journal (store/journal.h) covers the moment between marker and save.
// A board may write a piece of a line between the run's look at the log's end and an append
// of ours (the first separator, a try of the marker): the block lands inside the board's
// line and stays there. The run knows such a block by the look, waits for the rest of the
// line behind it as it waits for a line's end, and counts the piece and the rest as one line
// in front of its marker, reading past its own bytes (counting/log_reader.h OwnBlock).
//
// The states of a run, what is on the disk in each, what a stop there leaves and how the
// next run finishes it:
//   Checked     the directories trusted (a run as root), the log opened and locked; the
//               bytes behind its resume point's marker (or its last marker) looked at from
//               the end, and a log whose lines end in line feeds alone refused before the
//               record's lock makes Tallyx.lck; the record's lock taken, a journal and the
//               resume points read, Tallyx.dat opened for writing. A journal whose bytes the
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
// journal: the record is saved after the stretch and after each of at most two more looks at
// what the board wrote meanwhile, then the log is marked, and what lay in front of the marker
// counted and saved. A stop between a save and the marker there counts the stretch again, as
// it always did.

#include "reporter/run.h"

#include "reporter/run.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/refusal.h"
#include "platform/directory_trust.h"
#include "platform/file.h"
#include "reporter/activity_log.h"
#include "reporter/count_start.h"
#include "reporter/line_feed_log.h"
#include "reporter/marking.h"
#include "reporter/run_history.h"
#include "reporter/run_resume_point.h"
#include "reporter/screens.h"
#include "reporter/stopped_run.h"
#include "reporter/stretch_count.h"
#include "store/journal.h"
#include "store/own_files.h"
#include "store/record_lock.h"
#include "store/resume_file.h"
#include "store/stats_file.h"

namespace tallyx::reporter {
namespace {

constexpr double kFirstPassPause = 1.0;
// How often a run without a journal looks at what the board wrote before it marks the log.
constexpr int kLooksWithoutJournal = 3;

void stampFirstRun(StatsRecord& record, Clock& clock) {
  if (record.TotalLogons < 1 && isUnsetDate(text(record.SetupDate))) {
    store(record.SetupDate, clock.dateText());
    store(record.SetupTime, shortTime(clock.timeText()));
  }
}

// Where no journal can be written: the record saved after the stretch and after each of at
// most two more looks at what the board wrote meanwhile.
void saveWhileTheBoardWrites(Counting& c, ActivityLog& log, StatsFile& stats) {
  stats.write(c.record);
  for (int look = 1; look < kLooksWithoutJournal; ++look) {
    c.reader->stopAt(log.size());
    if (!countEndedLines(c)) return;
    stats.write(c.record);
  }
}

// The journal of a log begun anew by a cut under the run: its bytes up to `upTo`, counted from
// its start, reading past markers, from the record `settled` that holds the copy's stretch.
Journal newLogsJournal(ActivityLog& log, std::uint64_t upTo, const RecordBytes& settled) {
  File& file = log.file();
  const LogBytes head = headOf(file, upTo);
  const LogBytes before = tailBefore(file, upTo);
  return {log.path(), head, before, head, before, 0, 0, settled};
}

// A failure of a step in the Journalled and later states: the journal finishes the run.
template <class Step>
void finishingStep(std::string_view consequence, Step step) {
  try {
    step();
  } catch (const FileError& error) {
    throw FileError(error, std::string(consequence));
  }
}

// One log counted into the record: the first separator, the first pass, the count of the
// stretch, the journal, the marker, the lines in front of it, the save, the journal's removal
// and the log's resume point, through the states at the top of this file. `journal` is the
// stopped run this one finishes in this log, if any; `fromTheStart` counts the whole log,
// reading past its markers: the log that took the place of a stopped run's log, finished
// elsewhere just now, whose only marker can be that run's (landed behind a cut).
void countLog(ActivityLog& log, const std::optional<Journal>& journal, bool fromTheStart,
              std::vector<LogResumePoint> points, StatsFile& stats, Console& console, Disk& disk,
              Pacing& pacing, const Notice& notice) {
  Screen& screen = console.screen;
  const std::string& logPath = log.path();
  const FirstSeparator separated = appendFirstSeparator(log, console);
  const std::uint64_t firstSeparator = separated.at;
  // The board's line the separator broke is counted with the lines in front of the marker,
  // by the one reader that reads past the run's own blocks.
  std::vector<OwnBlock> ownBlocks;
  if (separated.inBoardsLine) ownBlocks.push_back(*separated.inBoardsLine);
  std::uint64_t stretchLimit =
      separated.inBoardsLine ? separated.boardsLineStart : ~std::uint64_t{0};

  const LineClassifier classifier;
  const FirstPass first = firstPass(log, firstSeparator, stretchLimit, journal, fromTheStart,
                                    points, console, pacing, classifier, notice);
  const ResumePoint& resume = first.resume;
  showCheckedLines(screen, resume.totalLines);
  screen.setColour(kLightGreen, kBlack);
  pacing.pause(console, kFirstPassPause);

  const bool mayPutBack = !journal && stats.size() >= kRecordSize;
  const RecordBytes recordBefore = journal ? journal->recordBefore : encode(stats.read());
  StatsRecord record = decode(recordBefore);
  drawProgressScreen(screen, console.clock.timeText());
  stampFirstRun(record, console.clock);
  Counting counting{std::make_unique<LogReader>(log.file(), resume.resume.offset),
                    resume,
                    resume.resume.line,
                    record,
                    console,
                    pacing,
                    classifier};
  counting.counter.noteUnmatchedSpeeds(counting.unmatched);
  if (first.countedAhead) take(counting, *first.countedAhead);
  const std::uint64_t countingEnd = log.size();
  LogPlace stretchStart = resume.resume;
  if (countingEnd < counting.reader->offset()) {
    // Cut back since the first pass (copytruncate): what lay behind the start is in the copy,
    // and the log begun anew is counted whole, as the journal says should the run stop.
    counting.reader = std::make_unique<LogReader>(log.file());
    counting.lineNumbersKnown = false;
    stretchStart = {};
    ownBlocks.clear();
    stretchLimit = countingEnd;
  }
  StretchEnd end = bytesInFront(log.file(), countingEnd);
  countTheStretch(counting, {stretchStart.offset, std::min(countingEnd, stretchLimit)});
  noteStretchEnd(counting, end, true);
  // A log cut back (copytruncate) after the stopped run's journal was found to cover it: the
  // stretch is in the copy now, where the next run finishes it; nothing is saved or marked.
  if (journal && !coversLog(log.file(), *journal)) throw Refusal(cutWhileFinishingRefusal(logPath));

  const Journal covering{logPath,
                         end.head,
                         end.before,
                         headOf(log.file(), std::min(firstSeparator, countingEnd)),
                         tailBefore(log.file(), std::min(firstSeparator, countingEnd)),
                         stretchStart.offset,
                         stretchStart.line,
                         recordBefore};
  bool journalled = false;
  try {
    journalled = writeJournal(disk, covering);
  } catch (const FileError& error) {
    throw FileError(error, "nothing saved; the next run counts this stretch");
  }
  if (!journalled)
    finishingStep("the next run counts this stretch again",
                  [&] { saveWhileTheBoardWrites(counting, log, stats); });
  Undo undo{stats, recordBefore, journalled, journal.has_value(), mayPutBack};
  // Without a journal the reader went on meanwhile; the later end holds where it still can.
  if (!journalled) noteStretchEnd(counting, end, false);
  MarkerPlace marker;
  bool pointCommitted = false;
  const auto commitPoint = [&] {
    if (pointCommitted) return;
    pointCommitted = true;
    commitResumePoint(disk, log, counting, std::move(points), firstSeparator, marker, end);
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
  const RecordBytes settled = encode(record);
  const bool countedWithLineNumbers = counting.lineNumbersKnown;
  bool handedOver = false;
  const auto handOver = [&](std::uint64_t upTo, bool copysPoint) {
    counting.lineNumbersKnown = false;
    if (copysPoint) {
      pointCommitted = true;
      if (!commitResumePoint(disk, log, counting, points, firstSeparator, marker, end)) return;
    }
    handedOver = writeJournal(disk, newLogsJournal(log, upTo, settled));
    // Only the journal keeps the copy's stretch counted now: a failed marker leaves it.
    undo.finishesAStoppedRun = handedOver || undo.finishesAStoppedRun;
  };
  // The new log's bytes seen before the marker name it; a log still empty names nothing, and
  // is named once the marker is in it.
  if (journalled && countedWithLineNumbers && log.size() < counting.reader->offset()) {
    counting.reader = std::make_unique<LogReader>(log.file());
    counting.lineNumbersKnown = false;
    ownBlocks.clear();
  }
  const bool namesTheNewLog = !countedWithLineNumbers && covering.head.length > 0;
  if (journalled && !counting.lineNumbersKnown && !namesTheNewLog && log.size() > 0)
    finishingStep(kCountedAgain, [&] { handOver(log.size(), countedWithLineNumbers); });
  marker = markLog(counting, log, undo, disk, ownBlocks);
  const bool inFront = countInFrontOf(counting, log, marker, ownBlocks);
  // Cut between the look and the append, or while the new log was still empty: the marker
  // landed behind the cut, the lines in front of it in the new log are counted already, and
  // the journal is handed over all the same, naming the new log up to the marker's end.
  const bool cutSinceTheCount = countedWithLineNumbers && !counting.lineNumbersKnown;
  if (journalled && !handedOver &&
      (cutSinceTheCount || (!namesTheNewLog && !countedWithLineNumbers))) {
    finishingStep(kCountedAgain, [&] { handOver(marker.end, countedWithLineNumbers); });
  }
  // A log cut back behind the marker (copytruncate) leaves the marker to the copy, with the
  // lines in front of it that the reader no longer found: the copy's point says where this
  // run's count ended, and the marker there is read past. (A board writing over the marker at
  // its own place leaves the log as long as it was: that is no cut.)
  if (counting.lineNumbersKnown && log.size() < marker.end) {
    counting.lineNumbersKnown = false;
    noteStretchEnd(counting, end, true);
  }
  finishingStep(journalled ? kCountedAgain : "Tallyx.dat misses the lines in front of the marker",
                [&] {
                  // Without a journal the record is saved already, up to the marker's lines.
                  if (journalled || inFront) stats.write(record);
                  stats.close();
                });
  // The history's entry: part of the commit, in front of the journal's removal.
  finishingStep(kCountedAgain, [&] {
    keepInHistory(disk, log,
                  {covering, journalled, journal.has_value(), marker.begin, marker.end, record,
                   counting.linesRead - resume.resume.line},
                  notice);
  });
  // The point of a copy cut off under the run is the only record that its stretch is counted:
  // it is on the disk before the journal goes, so that a stop in between finishes the run
  // in the copy again, and never leaves the copy to be counted from its last marker.
  const bool cutUnderTheRun = !counting.lineNumbersKnown;
  if (cutUnderTheRun) finishingStep(kCountedAgain, commitPoint);
  finishingStep(kCountedAgain, [&] {
    if (journalled || journal) removeJournal(disk);
  });
  if (!cutUnderTheRun)
    finishingStep(
        "counted, saved and marked; the next run looks for the marker from the log's start",
        commitPoint);
  log.file().close();
  if (log.made()) notice(madeLogNotice(logPath));
  if (const auto speeds = counting.unmatched.notice()) notice(*speeds);
}

}  // namespace

ExitStatus runReporter(const std::string& logPath, Console& console, Disk& disk, Pacing pacing,
                       const Notice& notice, const std::string& command) {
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
  try {
    if (holdsOnlyLineFeeds(log.file(), stretchFloor(log, disk)))
      throw Refusal(lineFeedRefusal(logPath));
    log.lock();
    lock.emplace(disk, "TALLYX");
    stopped = takeJournal(disk, log);
    if (const auto passedOver = foreignOwnFile(disk, kResumePointName)) notice(*passedOver);
    if (stopped.rotated) {
      rotated.emplace(disk, *stopped.rotated);
      rotated->open();
      endHalfWrittenMarker(*rotated);
    }
    points = readResumePoints(disk);
    stats.emplace(disk);
    if (stats->made()) notice(madeRecordNotice(disk));
  } catch (...) {
    log.removeIfMadeEmpty();
    throw;
  }
  if (rotated) {
    // The stopped run is finished in the log it counted, which is marked as that run would
    // have marked it; then the log given is counted from a journal of its own.
    countLog(*rotated, stopped.journal, false, std::move(points), *stats, console, disk, pacing,
             notice);
    points = readResumePoints(disk);
    stats.emplace(disk);
    drawTitleScreen(screen);
  }
  if (rotated) {
    // No run but the stopped one can have marked the log now at its path since: the journal
    // kept every other out.
    const bool samePath = stopped.journal->logPath == logPath;
    countLog(log, std::nullopt, samePath, std::move(points), *stats, console, disk, pacing, notice);
  } else {
    countLog(log, stopped.journal, false, std::move(points), *stats, console, disk, pacing, notice);
  }
  return ExitStatus::Done;
}

}  // namespace tallyx::reporter
