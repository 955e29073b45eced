#include "reporter/run.h"

#include <algorithm>
#include <optional>

#include "common/file.h"
#include "common/refusal.h"
#include "common/text.h"
#include "record/pending_count.h"
#include "record/record_lock.h"
#include "record/stats_file.h"
#include "reporter/activity_log.h"
#include "reporter/line_classifier.h"
#include "reporter/line_counter.h"
#include "reporter/line_feed_log.h"
#include "reporter/log_reader.h"
#include "reporter/screens.h"
#include "reporter/resume_marker.h"

namespace tallyx::reporter {
namespace {

constexpr double kLinePause = 0.1;
constexpr double kFirstPassPause = 1.0;
// A board writes the pieces of one line within moments of each other; a line still unended
// after this many pauses of a line is counted as it stands.
constexpr int kPausesForALineEnd = 10;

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

void skipCountedLines(LogReader& reader, std::int64_t lastMarkerLine, std::int64_t& linesRead) {
  for (; linesRead < lastMarkerLine && reader.nextLine([](std::string_view) {}); ++linesRead) {
  }
}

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
// the run is paced, on until the end of what the board has written.
struct Counting {
  LogReader& reader;
  const ResumePoint& resume;
  std::int64_t linesRead;
  StatsRecord& record;
  Console& console;
  Pacing& pacing;
  LineClassifier classifier{};
  LineCounter counter{classifier, kShownLineLength};
  UndrawnEnd end{};
};

// Counts every line the board has ended by now; whether there was one.
bool countEndedLines(Counting& c) {
  bool counted = false;
  c.counter.countLines(c.reader, c.record,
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

// Whether the board ended the line it is writing within a moment; a run without pauses, for
// logs at rest, does not wait.
bool lineEndCame(Counting& c) {
  for (int pause = 0; c.pacing.pauses() && pause < kPausesForALineEnd; ++pause) {
    c.pacing.pause(c.console, kLinePause);
    showClock(c.console.screen, c.console.clock.timeText());
    if (!c.reader.holdsUnendedLine()) return true;
  }
  return false;
}

// What the board wrote while the record was being saved is counted and saved too, again and
// again until nothing new came.
void countUntilQuiet(Counting& c, StatsFile& stats) {
  for (;;) {
    if (countEndedLines(c)) {
      stats.write(c.record);
      continue;
    }
    if (!c.reader.holdsUnendedLine()) return;
    if (lineEndCame(c)) continue;
    c.reader.holdUnendedLine(false);
    countEndedLines(c);
    c.reader.holdUnendedLine(true);
    stats.write(c.record);
    return;
  }
}

// The first separator goes right behind the log's last character, a line end or not. A
// board half-way through writing a line gets a moment to end it first, so that the
// separator does not cut its line in two; a log at rest without a line end gets the
// separator glued to its last line, as always. A run without pauses, for logs at rest,
// does not wait.
void appendFirstSeparator(ActivityLog& log, Console& console, Pacing& pacing) {
  for (int pause = 0; pacing.pauses() && pause < kPausesForALineEnd && !log.beginsLine(log.size());
       ++pause) {
    pacing.pause(console, kLinePause);
  }
  log.append(separatorLine() + "\r\n");
}

// A stopped run of another log holds up this directory's record until that log is counted;
// of a log that is no longer there, nothing can be counted again.
void refuseForAnotherLog(Disk& disk, const PendingCount& pending) {
  try {
    File other(disk, pending.logPath, File::Mode::Inspect);
    const struct stat info = other.identity();
    if (static_cast<std::uint64_t>(info.st_dev) == pending.logDevice &&
        static_cast<std::uint64_t>(info.st_ino) == pending.logInode) {
      throw Refusal("a run on " + pending.logPath +
                    " was stopped before it marked that log; run TALLYX " + pending.logPath +
                    " first; nothing was written");
    }
  } catch (const FileError& error) {
    if (error.operation() != FileOperation::Open || error.code() != ENOENT) throw;
  }
}

// A marker that the stopped run had only half written when it stopped, at the log's very
// end, is cut off: it would read as a marker and hide the board's next line behind it.
void cutHalfWrittenMarker(ActivityLog& log) {
  const std::uint64_t size = static_cast<std::uint64_t>(log.file().identity().st_size);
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

// The run a stopped one left to finish: the same stretch, from the record as it was before.
std::optional<PendingCount> takePendingCount(Disk& disk, ActivityLog& log) {
  if (!pendingCountExists(disk)) return std::nullopt;
  std::optional<PendingCount> pending = readPendingCount(disk);
  if (pending && FileIdentity{pending->logDevice, pending->logInode} == log.identity()) {
    cutHalfWrittenMarker(log);
    return pending;
  }
  if (pending) refuseForAnotherLog(disk, *pending);
  // Half written by a run stopped before it saved anything, or of a log that is gone.
  removePendingCount(disk);
  return std::nullopt;
}

struct Undo {
  Disk& disk;
  StatsFile& stats;
  const RecordBytes& recordBefore;
  // Whether the record before the run may be written back: not where the file was shorter
  // than a record, and not where this run finishes a stopped one, whose pending count must
  // stay (it is what the record was before this run).
  bool mayPutBack;
  bool markerInLog = false;  // a marker of this run may lie in the log: only the next run can undo
};

// A marker that cannot be appended: the log is cut back to where it was and the record is
// put back as it was before the run, so the next run counts the stretch once. Where that is
// not possible the pending count stays, and the next run counts the stretch again from the
// record as it was before this one.
[[noreturn]] void undoRun(const FileError& error, bool cutBack, Undo& undo) {
  bool putBack = false;
  if (cutBack && undo.mayPutBack && !undo.markerInLog) {
    try {
      undo.stats.write(decode(undo.recordBefore));
      removePendingCount(undo.disk);
      putBack = true;
    } catch (const FileError&) {
    }
  }
  const std::string consequence = putBack
                                      ? " (cut back; Tallyx.dat put back as it was before this run)"
                                  : cutBack ? " (cut back; the next run counts this stretch again)"
                                            : " (the next run counts this stretch again)";
  throw FileError(error.path() + consequence, error.operation(), error.code());
}

// Appends the finish marker right behind the last line counted, and makes sure that every
// line in front of it is counted, whatever the board wrote meanwhile.
void markLog(Counting& c, ActivityLog& log, StatsFile& stats, Undo& undo) {
  for (;;) {
    countUntilQuiet(c, stats);
    const std::uint64_t end = c.reader.offset();
    // The board is half-way through a line: the marker must begin a line of its own.
    const std::string lineEnd = log.beginsLine(end) ? "" : "\r\n";
    const std::string block =
        lineEnd + finishMarkerLine(c.console.clock.dateText(), c.console.clock.timeText()) +
        "\r\n" + separatorLine() + "\r\n";
    bool cutBack = false;
    Landing landing;
    try {
      landing = log.appendBlock(block, cutBack);
    } catch (const FileError& error) {
      undoRun(error, cutBack, undo);
    }
    undo.markerInLog = true;
    if (landing.begin == end && landing.whole) return;

    // The board wrote between the last look and the marker: those lines lie in front of the
    // marker, so they are counted now.
    const std::uint64_t markerAt = landing.begin + lineEnd.size();
    c.reader.stopAt(markerAt);
    countEndedLines(c);
    if (landing.whole && log.beginsLine(markerAt)) {
      stats.write(c.record);
      return;
    }
    // It was half-way through a line, and the marker went on behind it: no marker. What was
    // appended counts as the board's line, and the log is marked again.
    c.reader.stopAt(landing.end);
    countEndedLines(c);
    c.reader.stopAt(std::nullopt);
    stats.write(c.record);
  }
}

}  // namespace

ExitStatus runReporter(const std::string& logPath, Console& console, Disk& disk, Pacing pacing,
                       Notices* notices) {
  Screen& screen = console.screen;
  screen.clear();
  if (logPath.empty()) {
    drawHelpScreen(screen);
    return ExitStatus::Help;
  }
  drawTitleScreen(screen);
  ActivityLog log(disk, logPath);
  log.open();
  if (holdsOnlyLineFeeds(log.file())) throw Refusal(lineFeedRefusal(logPath));
  const RecordLock lock(disk, "TALLYX");
  const std::optional<PendingCount> pending = takePendingCount(disk, log);
  appendFirstSeparator(log, console, pacing);

  ResumePoint resume = findResumePoint(log.file(), LiveCount(console));
  if (pending) resume.lastMarkerLine = std::min(pending->countedLines, resume.totalLines);
  showCheckedLines(screen, resume.totalLines);
  screen.setColour(kLightGreen, kBlack);
  pacing.pause(console, kFirstPassPause);

  LogReader reader(log.file());
  std::int64_t linesRead = 0;
  skipCountedLines(reader, resume.lastMarkerLine, linesRead);

  StatsFile stats(disk);
  const bool mayPutBack = !pending && stats.size() >= kRecordSize;
  const RecordBytes recordBefore = pending ? pending->recordBefore : encode(stats.read());
  StatsRecord record = decode(recordBefore);
  drawProgressScreen(screen, console.clock.timeText());
  stampFirstRun(record, console.clock);
  reader.holdUnendedLine(true);
  Counting counting{reader, resume, linesRead, record, console, pacing};
  UnmatchedSpeeds unmatched;
  counting.counter.noteUnmatchedSpeeds(unmatched);
  countEndedLines(counting);

  const FileIdentity id = log.identity();
  const bool pendingKept =
      pending ||
      writePendingCount(disk, {logPath, id.device, id.inode, resume.lastMarkerLine, recordBefore});
  stats.write(record);
  Undo undo{disk, stats, recordBefore, mayPutBack};
  markLog(counting, log, stats, undo);
  stats.close();
  log.file().close();
  if (pendingKept) removePendingCount(disk);
  if (notices && log.made()) notices->push_back(madeLogNotice(logPath));
  if (const auto notice = unmatched.notice(); notices && notice) notices->push_back(*notice);
  return ExitStatus::Done;
}

}  // namespace tallyx::reporter
