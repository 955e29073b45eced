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
//   Marked      the finish marker and a separator appended and flushed, the lines in front
//               of the marker counted. A stop: as Journalled; the stopped run's marker is
//               read past, and one cut short at the log's end is cut off first.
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
// and the copy's resume point where the log was cut back under the run). None can go: the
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

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/refusal.h"
#include "common/text.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"
#include "platform/file.h"
#include "reporter/activity_log.h"
#include "counting/line_classifier.h"
#include "counting/line_counter.h"
#include "reporter/line_feed_log.h"
#include "counting/log_reader.h"
#include "counting/notices.h"
#include "counting/parallel_count.h"
#include "counting/resume_marker.h"
#include "reporter/rotated_logs.h"
#include "reporter/run_history.h"
#include "reporter/screens.h"
#include "store/journal.h"
#include "store/own_files.h"
#include "store/record_lock.h"
#include "store/resume_file.h"
#include "store/stats_file.h"

namespace tallyx::reporter {
namespace {

constexpr double kLinePause = 0.1;
constexpr double kFirstPassPause = 1.0;
// A board writes the pieces of one line within moments of each other; a line still unended
// after this many pauses of a line is counted as it stands.
constexpr int kPausesForALineEnd = 10;
// How often a run tries to put its marker on a line of its own beside a board that keeps
// writing pieces of lines into the moment of the append.
constexpr int kMarkerTries = 3;
// How often a run without a journal looks at what the board wrote before it marks the log.
constexpr int kLooksWithoutJournal = 3;
// What a failure leaves once the journal is in place.
constexpr const char* kCountedAgain =
    "the next run counts this stretch again from the record before this run";

// The first pass shows its count live, but a log of a million lines must not cost a million
// screen updates: the count is drawn and the terminal brought up to date at most once a
// clock tick, and the total once the pass is over.
class LiveCount {
 public:
  explicit LiveCount(Console& console) : console_(console), gate_(console.clock) {}
  void operator()(std::int64_t totalLines) {
    if (!gate_.ticked()) return;
    showCheckedLines(console_.screen, totalLines);
    console_.display.present(console_.screen);
  }

 private:
  Console& console_;
  TickGate gate_;
};

void stampFirstRun(StatsRecord& record, Clock& clock) {
  if (record.TotalLogons < 1 && isUnsetDate(text(record.SetupDate))) {
    store(record.SetupDate, clock.dateText());
    store(record.SetupTime, shortTime(clock.timeText()));
  }
}

double completion(std::int64_t linesRead, const ResumePoint& resume) {
  return 100.0 * static_cast<double>(linesRead - resume.lastMarkerLine) /
         static_cast<double>(resume.linesToProcess());
}

// What a run that leaves lines undrawn still owes its final screen: the last line, and each
// counter group as it stands. A group's counters change only on lines of its own kind, so
// drawing it once at the end shows what drawing it after each of its lines would have left.
struct UndrawnEnd {
  std::string lastLine;
  bool logonSeen = false;
  bool eventSeen = false;

  void note(LineKind kind, std::string_view lineStart) {
    lastLine.assign(lineStart);
    (kind == LineKind::Logon ? logonSeen : eventSeen) = true;
  }
  void draw(Console& console, std::int64_t linesRead, const ResumePoint& resume,
            const StatsRecord& record) const {
    showClock(console.screen, console.clock.timeText());
    showLineProgress(console.screen, linesRead, completion(linesRead, resume), lastLine);
    if (logonSeen) showCounters(console.screen, LineKind::Logon, record);
    if (eventSeen) showCounters(console.screen, LineKind::Event, record);
  }
};

// The second pass over the lines behind the resume point, one tenth of a second a line when
// the run is paced.
struct Counting {
  std::unique_ptr<LogReader> reader;
  const ResumePoint& resume;
  std::int64_t linesRead;
  StatsRecord& record;
  Console& console;
  Pacing& pacing;
  const LineClassifier& classifier;
  UnmatchedSpeeds unmatched{};  // noted by the counter, and taken from the counts ahead
  LineCounter counter{classifier, kShownLineLength};
  UndrawnEnd end{};
  bool lineNumbersKnown = true;  // false once the log was cut back under the reader
};

// Counts every line the board has ended by now, up to where the reader is told to stop;
// whether there was one.
bool countEndedLines(Counting& c) {
  bool counted = false;
  c.counter.countLines(*c.reader, c.record,
                       [&c, &counted](LineKind kind, std::string_view lineStart) {
                         // The line's tenth of a second; the line is counted already, which nothing
                         // shows yet.
                         c.pacing.pause(c.console, kLinePause);
                         const bool draws = c.pacing.drawsNow(c.console);
                         if (draws) showClock(c.console.screen, c.console.clock.timeText());
                         ++c.linesRead;
                         counted = true;
                         if (!c.pacing.pauses()) c.end.note(kind, lineStart);
                         if (!draws) return;
                         showLineProgress(c.console.screen, c.linesRead,
                                          completion(c.linesRead, c.resume), lineStart);
                         showCounters(c.console.screen, kind, c.record);
                         c.pacing.show(c.console);
                       });
  if (counted && !c.pacing.pauses()) c.end.draw(c.console, c.linesRead, c.resume, c.record);
  return counted;
}

// The bytes of the log a step reads: from `begin` up to `end`.
struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// While other threads count: once the clock has ticked, `show(lines counted so far)` and the
// display brought up to date. The count calls it every half tick of real time and not at all
// once it is done (countStretch); it never waits for the clock, which may stand still.
class CountWatch {
 public:
  CountWatch(Console& console, const std::atomic<std::int64_t>& counted)
      : console_(console), counted_(counted), seen_(console.clock.ticks()) {}
  template <class Show>
  void operator()(Show&& show) {
    const std::int64_t now = console_.clock.ticks();
    const std::int64_t lines = counted_.load();
    if (now == seen_ || lines == 0) return;
    seen_ = now;
    show(lines);
    console_.display.present(console_.screen);
  }

 private:
  Console& console_;
  const std::atomic<std::int64_t>& counted_;
  std::int64_t seen_;
};

// Lines counted ahead of the reader: into the record and onto the final screen, as the one
// thread counting them one by one leaves them; the reader goes on behind them.
void take(Counting& c, const StretchCount& count) {
  count.delta.addTo(c.record);
  c.unmatched.append(count.unmatched);
  c.reader->startAt(count.end, count.endsAfterCarriageReturn);
  if (count.lines == 0) return;
  c.linesRead += count.lines;
  c.end.lastLine = count.lastLineStart;
  c.end.logonSeen = c.end.logonSeen || count.logonSeen;
  c.end.eventSeen = c.end.eventSeen || count.eventSeen;
  c.end.draw(c.console, c.linesRead, c.resume, c.record);
}

// The stretch counted on several threads (counting/parallel_count.h), from where the reader
// stands up to `range.end`; the screen shows how many lines all threads have counted.
void countOnThreads(Counting& c, ByteRange range) {
  const LogStretch stretch{c.reader->offset(), range.end, c.reader->afterCarriageReturn(),
                           /*holdUnendedLine=*/true};
  std::atomic<std::int64_t> counted{0};
  CountWatch watch(c.console, counted);
  Screen& screen = c.console.screen;
  take(c, countStretch(c.reader->file(), stretch, c.pacing.threads(), c.classifier,
                       kShownLineLength, counted, [&] {
                         watch([&](std::int64_t lines) {
                           showClock(screen, c.console.clock.timeText());
                           const std::int64_t read = c.linesRead + lines;
                           showLinesRead(screen, read, completion(read, c.resume));
                         });
                       }));
}

// The stretch: every line ended in `range`, which begins at the resume point and ends where
// the log ended when counting began. A line the board is still writing at its end is left
// for the lines in front of the marker. A paced run shows it line by line, on one thread.
void countTheStretch(Counting& c, ByteRange range) {
  if (!c.pacing.pauses() && c.pacing.threads() > 1 && c.reader->offset() < range.end)
    countOnThreads(c, range);
  c.reader->stopAt(range.end);
  c.reader->holdUnendedLine(true);
  countEndedLines(c);
}

// Lets a board half-way through writing a line end it first, up to a bound, so that an
// append does not cut its line in two. A run without pauses waits all the same: a board may
// write a line's text and its line end apart, and a catch-up run beside it must leave the
// log with the same lines as a paced one. A log at rest that ends inside a line costs it a
// second, once. Whether the last line had ended at the last look.
bool waitForLineEnd(ActivityLog& log, Console& console) {
  for (int pause = 0;; ++pause) {
    if (log.beginsLine(log.size())) return true;
    if (pause == kPausesForALineEnd) return false;
    console.pause(kLinePause);
    showClock(console.screen, console.clock.timeText());
  }
}

// Where the run's first separator landed, and, where the board wrote a piece of a line
// between the look at the log's end and the append, the separator's bytes inside that line,
// with where the line begins.
struct FirstSeparator {
  std::uint64_t at = 0;
  std::optional<OwnBlock> inBoardsLine;
  std::uint64_t boardsLineStart = 0;
};

// Lets the board write the rest of a line that a block of ours broke, up to the same bound as
// a line's end: until something stands behind the block.
void waitForTheRest(ActivityLog& log, Console& console, const OwnBlock& block) {
  for (int pause = 0; pause < kPausesForALineEnd && log.size() == block.end; ++pause) {
    console.pause(kLinePause);
    showClock(console.screen, console.clock.timeText());
  }
}

std::optional<std::uint64_t> lineStartAt(ActivityLog& log, std::uint64_t offset);

// The first separator goes right behind the log's last character, a line end or not: a log
// at rest without a line end gets it glued to its last line, as always. A log whose last line
// had ended when the run looked, and that holds a piece of a line in front of the separator
// now, got that piece from the board in between: the line is the board's, broken by the
// separator, and is counted as the piece and what the board writes behind the separator.
FirstSeparator appendFirstSeparator(ActivityLog& log, Console& console) {
  const bool lineEnded = waitForLineEnd(log, console);
  const std::string separator = separatorLine() + "\r\n";
  FirstSeparator first;
  first.at = log.append(separator);
  if (!lineEnded || log.beginsLine(first.at)) return first;
  if (const std::optional<std::uint64_t> start = lineStartAt(log, first.at)) {
    first.inBoardsLine = OwnBlock{first.at, first.at + separator.size()};
    first.boardsLineStart = *start;
  }
  return first;
}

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

// A marker that the stopped run had only half written when it stopped, at the log's very
// end, is cut off: it would read as a marker and hide the board's next line behind it.
void cutHalfWrittenMarker(ActivityLog& log) {
  const std::uint64_t size = log.size();
  char tail[64];
  const std::uint64_t from = size > sizeof tail ? size - sizeof tail : 0;
  const std::size_t n = log.file().readAt(from, tail, static_cast<std::size_t>(size - from));
  const std::string_view bytes(tail, n);
  const std::size_t lineEnd = bytes.find_last_of("\r\n");
  const std::string_view last =
      lineEnd == std::string_view::npos ? bytes : bytes.substr(lineEnd + 1);
  if (last.size() == n && from > 0) return;  // a longer line than any marker
  if (last.size() >= kMarkerPrefix.size() && isFinishMarkerStart(last))
    log.file().truncate(size - last.size());
}

// Whether the stopped run's record reached the disk: the record differs from the one the
// journal holds as it was before (TLYX-SET writes nothing while a journal waits). Equal, the
// save may be missing, or the stretch counted nothing: only counting it again tells.
bool savedAlready(Disk& disk, const Journal& journal) {
  if (!disk.exists(findAsDos(disk, kStatsFileName))) return false;
  StatsFile stats(disk, StatsFile::Access::Read);
  const RecordBytes now = encode(stats.read());
  stats.close();
  return now != journal.recordBefore;
}

// A stopped run whose log is nowhere to be found: the one line that says what it was and what
// the sysop can do.
std::string lostLogRefusal(const Journal& journal) {
  return "a run of TALLYX on " + journal.logPath +
         " was stopped before its counts were saved, and neither that log nor a rotated one "
         "beside it (" +
         journal.logPath + ".1, -YYYYMMDD, .old, ...) holds what it counted; " +
         "put that log back beside it under a rotated name and run TALLYX again, or remove " +
         kJournalName + " to go on without that run's lines; nothing was written";
}

std::string cutWhileFinishingRefusal(const std::string& logPath) {
  return logPath +
         " was cut back (copied and emptied) while this run finished a stopped run on it; "
         "nothing was counted or saved; run TALLYX " +
         logPath + " again, which finishes that run in the copy";
}

// The run a stopped one left to finish: the same stretch, from the record as it was before,
// in the log it covers, `rotated` when that log is no longer the one given (rotated away,
// copied and cut) and was found beside it by its bytes. A journal is never dropped for another
// log while its count may be missing: where its log is nowhere, the run is refused.
struct StoppedRun {
  std::optional<Journal> journal;
  std::optional<std::string> rotated;
};

StoppedRun takeJournal(Disk& disk, ActivityLog& log) {
  std::optional<Journal> journal = readJournal(disk);
  if (!journal) return {};
  if (isJournalsLog(log.file(), *journal)) {
    cutHalfWrittenMarker(log);
    return {journal, std::nullopt};
  }
  // Beside the log first: a stopped run that was finishing a rotated log is finished there.
  if (std::optional<std::string> rotated = findJournalsLog(disk, log.path(), *journal))
    return {journal, rotated};
  // A power cut may have taken back the run's own separator and marker, never flushed, and
  // left the board's bytes in front of them: the stretch is counted from them again.
  if (journal->logPath == log.path() && coversAllButTheRunsOwnBytes(log.file(), *journal))
    return {journal, std::nullopt};
  refuseForAnotherLog(disk, *journal);
  std::optional<std::string> rotated;
  if (journal->logPath != log.path()) rotated = findJournalsLog(disk, journal->logPath, *journal);
  if (rotated) return {journal, rotated};
  // The stopped run saved its counts and only its journal's removal was missing: nothing is
  // left to count again, and the log is counted as it is now.
  if (savedAlready(disk, *journal)) return {};
  throw Refusal(lostLogRefusal(*journal));
}

// Where the line that holds `offset` begins, looking back at most kLogTailLength bytes.
std::optional<std::uint64_t> lineStartAt(ActivityLog& log, std::uint64_t offset) {
  if (log.beginsLine(offset)) return offset;
  const std::uint64_t from = offset > kLogTailLength ? offset - kLogTailLength : 0;
  std::string bytes(static_cast<std::size_t>(offset - from), '\0');
  bytes.resize(log.file().readAt(from, bytes.data(), bytes.size()));
  const std::size_t lineEnd = bytes.rfind('\r');
  if (lineEnd == std::string::npos)
    return from == 0 ? std::optional<std::uint64_t>(0) : std::nullopt;
  const bool lineFeed = lineEnd + 1 < bytes.size() && bytes[lineEnd + 1] == '\n';
  return from + lineEnd + 1 + (lineFeed ? 1 : 0);
}

// Where the line that holds `offset` ends (behind its CR, or CR LF), looking on at most
// kLogTailLength bytes; none where it has not ended there.
std::optional<std::uint64_t> lineEndFrom(ActivityLog& log, std::uint64_t offset) {
  std::string bytes(static_cast<std::size_t>(kLogTailLength) + 1, '\0');
  bytes.resize(log.file().readAt(offset, bytes.data(), bytes.size()));
  const std::size_t lineEnd = bytes.find('\r');
  if (lineEnd == std::string::npos || lineEnd + 1 == bytes.size()) return std::nullopt;
  return offset + lineEnd + 1 + (bytes[lineEnd + 1] == '\n' ? 1 : 0);
}

// Whether a line counts anything into the record.
bool countsAnything(std::string_view line) {
  StatsRecord record{};
  LineClassifier().countLine(line, record);
  return encode(record) != encode(StatsRecord{});
}

// Where counting resumes when the board wrote over the run's first separator too: at the
// line the separator began on. Where the separator was glued to a piece of a line of the
// board's, which the board has now ended over it, the run read the piece and the separator
// as one line: where that line counted something, the next line, so that the board's line
// is not counted twice. None where the line's start lies too far back.
std::optional<LogPlace> behindOverwrittenSeparator(ActivityLog& log, const LogResumePoint& point) {
  const std::uint64_t separator = point.between.offset;
  const std::optional<std::uint64_t> begin = lineStartAt(log, separator);
  if (!begin) return std::nullopt;
  const LogPlace atTheLine{*begin, point.markerLine - 2};
  if (*begin == separator) return atTheLine;
  std::string piece(static_cast<std::size_t>(separator - *begin), '\0');
  piece.resize(log.file().readAt(*begin, piece.data(), piece.size()));
  if (!countsAnything(piece + separatorLine())) return atTheLine;
  const std::optional<std::uint64_t> end = lineEndFrom(log, separator);
  if (!end) return atTheLine;
  return LogPlace{*end, point.markerLine - 1};
}

// Whether the board wrote where the point's marker began, or where its run's first
// separator began once that is gone too, before this run's first separator: a log that ends
// there was cut back, and this run's own separator may stand where the last one did.
bool wroteOver(File& log, const LogResumePoint& point, std::uint64_t firstSeparator) {
  const bool separatorGone = !stillHolds(log, point.between);
  return firstSeparator > (separatorGone ? point.between.offset : point.marker.offset);
}

// Of the points that `holds` takes, the one whose marker lies furthest into the log: a log
// may hold the marker blocks of several (its own earlier ones, or a log it began as a copy
// of), and only the last one is where the last run on it stopped.
template <class Holds>
std::optional<LogResumePoint> furthestPoint(File& file, std::uint64_t end,
                                            const std::vector<LogResumePoint>& points,
                                            Holds holds) {
  std::optional<LogResumePoint> furthest;
  for (const LogResumePoint& point : pointsOfLog(file, end, points)) {
    if (holds(point) && (!furthest || point.marker.offset > furthest->marker.offset))
      furthest = point;
  }
  return furthest;
}

// The log's resume point whose marker, and the bytes in front of that run, the log still
// holds where they were: the log's own, at whatever path it is now.
std::optional<LogResumePoint> markedPoint(File& file, std::uint64_t end,
                                          const std::vector<LogResumePoint>& points) {
  return furthestPoint(file, end, points, [&](const LogResumePoint& point) {
    return point.markerLine > 0 && stillHolds(file, point.before) && stillHolds(file, point.marker);
  });
}

// Where the stretch this run counts can begin at the earliest, for a look that must not read
// the whole log: the marker the log's resume point names; else the log's start (the look
// itself stops at the last marker). Tallyx.pos is read before the record's lock is taken: a
// point older than the last run's only puts the floor further back.
std::uint64_t stretchFloor(ActivityLog& log, Disk& disk) {
  const auto point = markedPoint(log.file(), log.size(), readResumePoints(disk));
  return point ? point->marker.offset : 0;
}

// Where this run starts when something says so: where a stopped run's journal started; else
// behind the marker the log's resume point names, when the log still holds it there; else,
// where the board wrote over that marker, where the marker began. Marker lines behind the
// start still move it, as in the search. None: behind the last marker of the whole log.
std::optional<ResumePoint> knownStart(ActivityLog& log, std::uint64_t end,
                                      std::uint64_t firstSeparator,
                                      const std::optional<Journal>& journal, bool fromTheStart,
                                      const std::vector<LogResumePoint>& points, LiveCount live,
                                      const Notice& notice) {
  File& file = log.file();
  const auto search = [&](LogPlace from, bool markersMove) {
    return findResumePoint(file, from, markersMove, live, end);
  };
  if (journal) return search({journal->startOffset, journal->countedLines}, false);
  if (fromTheStart) return search({}, false);
  if (const auto point = markedPoint(file, end, points)) {
    const LogPlace behind{point->marker.offset + point->marker.length, point->markerLine};
    // Behind the place of a log cut back under its run (a marker of no bytes) the only marker
    // lines are that run's own, which landed in front of the cut, and the lines in front of
    // them were left to the copy: they are read past, not taken as a start.
    return search(behind, point->marker.length > 0);
  }
  // A log whose bytes in front of the run are still there, but not its marker, and the
  // board's bytes where the marker was: the board, writing at its own place, wrote over it. The
  // bytes the board had written in front of the run name the log beside its head, however short
  // that is. Its lines are counted from where the marker began; from the line the run's first
  // separator was on, where that was all the run had in front of its marker and it is gone too
  // (glued to a piece of a line that the board has now ended over it).
  // Only the log at the path the point was made for: another log that merely begins alike
  // never held that marker, and is a log of its own.
  const std::optional<LogResumePoint> overwritten =
      furthestPoint(file, end, points, [&](const LogResumePoint& point) {
        return madeFor(point, log.path()) && point.markerLine > 1 && point.before.length > 0 &&
               stillHolds(file, point.before) && wroteOver(file, point, firstSeparator);
      });
  if (!overwritten) return std::nullopt;
  const LogResumePoint& point = *overwritten;
  notice("the board wrote over the finish marker of the last run in " + log.path() +
         "; its lines are counted from where that marker began");
  const bool onlyTheSeparator = point.between.length == separatorLine().size() + 2;
  if (onlyTheSeparator && !stillHolds(file, point.between)) {
    if (const std::optional<LogPlace> place = behindOverwrittenSeparator(log, point))
      return search(*place, true);
  }
  return search({point.marker.offset, point.markerLine - 1}, true);
}

// The first pass's outcome. A run without pauses that starts from the log's beginning counts
// as it goes and starts again at each marker line, so that each byte of the log is read once:
// the lines behind the last marker up to the pass's end are then counted already.
struct FirstPass {
  ResumePoint resume;
  std::optional<StretchCount> countedAhead;
};

FirstPass countingFirstPass(File& file, std::uint64_t end, Console& console, std::size_t threads,
                            const LineClassifier& classifier) {
  std::atomic<std::int64_t> counted{0};
  CountWatch watch(console, counted);
  const LogStretch wholeLog{0, end, false, /*holdUnendedLine=*/true, /*restartsAtMarkers=*/true};
  StretchCount count = countStretch(
      file, wholeLog, threads, classifier, kShownLineLength, counted,
      [&] { watch([&](std::int64_t lines) { showCheckedLines(console.screen, lines); }); });
  FirstPass pass;
  ResumePoint& resume = pass.resume;
  if (count.behindLastMarker) {
    resume.lastMarkerLine = count.linesInFront;
    resume.resume = {*count.behindLastMarker, count.linesInFront};
  }
  // A last line the board has not ended yet is a line of the pass all the same; it is counted
  // with the lines in front of the marker.
  resume.totalLines = count.linesInFront + count.lines + (count.end < end ? 1 : 0);
  pass.countedAhead = std::move(count);
  return pass;
}

// Where this run starts, and the lines before that. The pass goes up to the end the log has
// when it begins: a board that writes on does not keep it going (its lines are counted all
// the same).
FirstPass firstPass(ActivityLog& log, std::uint64_t firstSeparator, std::uint64_t countLimit,
                    const std::optional<Journal>& journal, bool fromTheStart,
                    const std::vector<LogResumePoint>& points, Console& console,
                    const Pacing& pacing, const LineClassifier& classifier, const Notice& notice) {
  const std::uint64_t end = log.size();
  if (auto start = knownStart(log, end, firstSeparator, journal, fromTheStart, points,
                              LiveCount(console), notice))
    return {*start, std::nullopt};
  if (!pacing.pauses())
    return countingFirstPass(log.file(), std::min(end, countLimit), console, pacing.threads(),
                             classifier);
  return {findResumePoint(log.file(), {}, true, LiveCount(console), end), std::nullopt};
}

// The finish marker line in the log: from its first byte to behind its carriage return.
struct MarkerPlace {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

struct Undo {
  StatsFile& stats;
  const RecordBytes& recordBefore;
  bool journalled;  // the record is saved only behind the marker
  // Whether this run finishes a stopped one: that run's marker may lie in the log, and only
  // the journal keeps its stretch counted; the record before the run may not be written back
  // either where the file was shorter than a record.
  bool finishesAStoppedRun;
  bool mayPutBack;
  bool markerInLog = false;  // a try of this run's marker lies in the log
};

// What a failed append of the marker leaves, said beside the failure. With a journal the
// record is not saved yet: cut back, nothing is left to put right (unless a stopped run's
// marker lies in the log); else the journal stays and the next run counts the stretch again
// from the record before this run. Without one, the
// record saved before the marker is put back where the log could be cut back.
[[noreturn]] void undoMarker(const FileError& error, bool cutBack, Undo& undo, Disk& disk) {
  if (undo.journalled) {
    if (cutBack && !undo.markerInLog && !undo.finishesAStoppedRun) {
      try {
        removeJournal(disk);
      } catch (const FileError& second) {
        throw FileError(
            error, "cut back; Tallyx.jnl not removed (" + std::string(second.what()) +
                       "): the next run counts this stretch again from the record before this run");
      }
      throw FileError(error, "cut back; Tallyx.dat left as it was before this run");
    }
    throw FileError(error, kCountedAgain);
  }
  if (cutBack && undo.mayPutBack && !undo.markerInLog) {
    try {
      undo.stats.write(decode(undo.recordBefore));
    } catch (const FileError& second) {
      throw FileError(error, "cut back; Tallyx.dat not put back (" + std::string(second.what()) +
                                 "); the next run counts this stretch again");
    }
    throw FileError(error, "cut back; Tallyx.dat put back as it was before this run");
  }
  throw FileError(error, cutBack ? "cut back; the next run counts this stretch again"
                                 : "the next run counts this stretch again");
}

// Appends the finish marker and a separator as a line of their own behind what the board
// has written, and flushes them. A board that wrote a piece of a line in the moment between
// the look and the append has the marker glued behind its text, which is then the board's
// line: the log is marked again, at most kMarkerTries times, the last with a line end in
// front whatever the look said.
MarkerPlace markLog(Counting& c, ActivityLog& log, Undo& undo, Disk& disk,
                    std::vector<OwnBlock>& ownBlocks) {
  for (int attempt = 1; attempt <= kMarkerTries; ++attempt) {
    // A line of the board's that a block of ours broke is ended in front of the marker, so
    // that this run counts it whole.
    if (!ownBlocks.empty()) waitForTheRest(log, c.console, ownBlocks.back());
    const bool lineEnded = waitForLineEnd(log, c.console) && attempt < kMarkerTries;
    const std::string lineEnd = lineEnded ? "" : "\r\n";
    const std::string marker =
        finishMarkerLine(c.console.clock.dateText(), c.console.clock.timeText());
    bool cutBack = false;
    Landing landing;
    try {
      landing = log.appendBlock(lineEnd + marker + "\r\n" + separatorLine() + "\r\n", cutBack);
    } catch (const FileError& error) {
      undoMarker(error, cutBack, undo, disk);
    }
    undo.markerInLog = true;
    const std::uint64_t markerAt = landing.begin + lineEnd.size();
    if (landing.whole && log.beginsLine(markerAt)) {
      try {
        log.file().sync();
      } catch (const FileError& error) {
        throw FileError(error, undo.journalled
                                   ? kCountedAgain
                                   : "Tallyx.dat may miss the lines in front of the marker");
      }
      return {markerAt, markerAt + marker.size() + 1};
    }
    // Whole, and behind a piece that the board wrote after the look: the try stays in the
    // log inside the board's line, whose rest follows it, and is read past when that line is
    // counted.
    if (landing.whole && lineEnded) ownBlocks.push_back({landing.begin, landing.end});
  }
  throw FileError(FileError(log.path(), FileOperation::Write,
                            "the board's writes kept the finish marker from a line of its own"),
                  undo.journalled ? kCountedAgain : "the next run counts this stretch again");
}

// The lines the board wrote in front of the marker while the run counted: all ended by it,
// since the marker begins a line. A line that has no end in front of it all the same is
// held, not counted as it stands: the log was cut back under the reader (the line is in the
// copy, where the copy's point has it counted whole), or the line's piece lies in front of a
// block of ours that the board has written nothing behind yet.
// A marker in front of the reader's place means the log was cut back meanwhile (logrotate's
// copytruncate): everything in front of the marker was written after the cut.
// Whether there was a line.
bool countInFrontOf(Counting& c, ActivityLog& log, const MarkerPlace& marker,
                    std::vector<OwnBlock> ownBlocks) {
  if (marker.begin < c.reader->offset()) {
    c.reader = std::make_unique<LogReader>(log.file());
    c.lineNumbersKnown = false;
  } else {
    c.reader->passOver(std::move(ownBlocks));
  }
  c.reader->stopAt(marker.begin);
  c.reader->holdUnendedLine(true);
  return countEndedLines(c);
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

// The log as the count of the stretch found it: its first bytes and those in front of the end
// it had when counting began, read before counting so that a cut (copytruncate) at any moment
// of the count leaves them as they were; and where the count ended. Should the log be cut back
// under the run, the copy holds these bytes, and this run's count ends at `place`.
struct StretchEnd {
  LogBytes head;
  LogBytes before;
  LogPlace place;  // behind the last line counted
  // Whether the log held every byte asked for: one cut before the look holds fewer, and names
  // no copy.
  bool whole(std::uint64_t end) const {
    return head.length == std::min(end, kLogHeadLength) &&
           before.length == std::min(end, kLogTailLength);
  }
};

// The log's bytes in front of `end`, as the count is about to find them.
StretchEnd bytesInFront(File& file, std::uint64_t end) {
  return {headOf(file, end), tailBefore(file, end), {}};
}

// Where the reader stands now, in front of the marker; where the log no longer holds the
// bytes the count found (cut meanwhile), where it stood when the stretch was counted.
void noteStretchEnd(const Counting& c, StretchEnd& end, bool afterTheStretch) {
  File& file = c.reader->file();
  if (!afterTheStretch && !(stillHolds(file, end.head) && stillHolds(file, end.before))) return;
  LogPlace place{c.reader->offset(), c.linesRead};
  // A line end whose line feed the reader has not taken yet: the next line begins behind it.
  char next = 0;
  if (c.reader->afterCarriageReturn() && file.readAt(place.offset, &next, 1) == 1 && next == '\n')
    ++place.offset;
  end.place = place;
}

// The point of a log cut back under the run, for the copy that holds what was cut: its count
// ended at `end`, and a run on the copy, known by those bytes, starts there instead of at the
// copy's last marker (the place works as a marker of no bytes). The log itself, begun anew
// by the cut, gets no point: its line numbers are not known.
LogResumePoint cutPoint(const ActivityLog& log, const StretchEnd& end) {
  LogResumePoint point;
  point.head = end.head;
  point.before = end.before;
  point.between = {end.place.offset, 0, checksumOf("")};
  point.marker = point.between;
  point.markerLine = end.place.line;
  point.logPath = log.path();
  return point;
}

// The log's resume point for the next run: this run's marker, the log's first bytes and the
// bytes the board had written before this run's first separator. The other logs' points are
// those read before it, which no other run can have changed while this one holds the record.
void commitResumePoint(Disk& disk, ActivityLog& log, const Counting& c,
                       std::vector<LogResumePoint> points, std::uint64_t firstSeparator,
                       const MarkerPlace& marker, const StretchEnd& end) {
  File& file = log.file();
  if (!c.lineNumbersKnown) {
    const std::uint64_t countedTo = end.before.offset + end.before.length;
    if (end.place.line > 0 && end.head.length > 0 && end.whole(countedTo)) {
      writeResumePoints(disk, withPoint(std::move(points), file, cutPoint(log, end)),
                        /*flushed=*/true);
    }
    return;
  }
  LogResumePoint point;
  const std::uint64_t separator = std::min(firstSeparator, marker.begin);
  // The log's first bytes in front of this run, which a board writing at its own place
  // leaves as they are; of a log this run began, those in front of the marker. The marker
  // itself is no part of its name.
  point.head = headOf(file, separator > 0 ? separator : marker.begin);
  point.before = tailBefore(file, separator);
  point.between = bytesOf(file, separator, marker.begin - separator);
  point.marker = bytesOf(file, marker.begin, marker.end - marker.begin);
  point.markerLine = c.linesRead + 1;
  point.logPath = log.path();
  // A log cut back since the marker (copytruncate) no longer holds it: its copy does, and is
  // found by the marker search; the log itself begins anew.
  const bool whole = point.marker.length == marker.end - marker.begin &&
                     point.between.length == marker.begin - separator &&
                     point.before.length == std::min(separator, kLogTailLength);
  if (!whole) return;
  writeResumePoints(disk, withPoint(std::move(points), file, point));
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
  const MarkerPlace marker = markLog(counting, log, undo, disk, ownBlocks);
  const bool inFront = countInFrontOf(counting, log, marker, ownBlocks);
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
  const auto commitPoint = [&] {
    commitResumePoint(disk, log, counting, std::move(points), firstSeparator, marker, end);
  };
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
      cutHalfWrittenMarker(*rotated);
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
