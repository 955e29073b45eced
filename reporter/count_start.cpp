#include "reporter/count_start.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "counting/line_places.h"
#include "record/stats_record.h"
#include "reporter/screens.h"
#include "reporter/stretch_count.h"
#include "store/log_bytes.h"

namespace tallyx::reporter {
namespace {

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
  const std::optional<std::uint64_t> begin = lineStartAt(log.file(), separator, kLogTailLength);
  if (!begin) return std::nullopt;
  const LogPlace atTheLine{*begin, point.markerLine - 2};
  if (*begin == separator) return atTheLine;
  std::string piece(static_cast<std::size_t>(separator - *begin), '\0');
  piece.resize(log.file().readAt(*begin, piece.data(), piece.size()));
  if (!countsAnything(piece + separatorLine())) return atTheLine;
  const std::optional<std::uint64_t> end = lineEndFrom(log.file(), separator, kLogTailLength);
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

// The first of the point's kept bytes that the log no longer holds as its run counted or
// wrote it (the log's end, where it is shorter); none where the log holds them all.
std::optional<std::uint64_t> firstChange(File& file, const LogResumePoint& point) {
  std::string now(point.counted.size(), '\0');
  now.resize(file.readAt(point.countedFrom, now.data(), now.size()));
  const auto changed = std::mismatch(now.begin(), now.end(), point.counted.begin()).first;
  const auto at = static_cast<std::uint64_t>(changed - now.begin());
  if (at == point.counted.size()) return std::nullopt;
  return point.countedFrom + at;
}

// The log's bytes from `low` up to `high` as the point's run left them: the log's in front of
// the kept bytes (which the log still holds), the kept ones from there on.
std::string asTheRunLeftThem(File& file, const LogResumePoint& point, std::uint64_t low,
                             std::uint64_t high) {
  std::string bytes(static_cast<std::size_t>(high - low), '\0');
  bytes.resize(file.readAt(low, bytes.data(), bytes.size()));
  const std::uint64_t keptEnd = point.countedFrom + point.counted.size();
  bytes.resize(static_cast<std::size_t>(std::max(std::min(high, keptEnd), low) - low));
  for (std::uint64_t offset = std::max(low, point.countedFrom); offset < low + bytes.size();
       ++offset)
    bytes[static_cast<std::size_t>(offset - low)] =
        point.counted[static_cast<std::size_t>(offset - point.countedFrom)];
  return bytes;
}

// The lines in front of `start`, where a line begins in front of the point's first changed
// byte: the marker's line, less the lines between them as the run left them.
std::int64_t linesInFront(File& file, const LogResumePoint& point, std::uint64_t start) {
  const std::uint64_t marker = point.marker.offset;
  const std::string between =
      asTheRunLeftThem(file, point, std::min(start, marker), std::max(start, marker));
  const auto lineEnds = static_cast<std::int64_t>(std::count(between.begin(), between.end(), '\r'));
  const std::int64_t inFront = point.markerLine - 1 + (start >= marker ? lineEnds : -lineEnds);
  return std::max<std::int64_t>(inFront, 0);
}

// Whether the line at `start`, as the point's run counted it, counted anything: a piece of a
// line of the board's that a block of ours was glued to (the log had come to rest inside the
// line), which the board has since ended over that block. Counted again whole, it would be
// counted twice.
bool countedInFrontOfTheChange(File& file, const LogResumePoint& point, std::uint64_t start) {
  if (start >= point.marker.offset) return false;
  const std::string line = asTheRunLeftThem(file, point, start, point.marker.offset);
  return countsAnything(std::string_view(line).substr(0, line.find('\r')));
}

// Whether the log holds the point's kept bytes up to the end of its marker.
bool holdsUpToTheMarker(File& file, const LogResumePoint& point) {
  const std::optional<std::uint64_t> change = firstChange(file, point);
  return !change || *change >= point.marker.offset + point.marker.length;
}

// The log's resume point that keeps the bytes its run counted and wrote, and whose bytes in
// front of those the log still holds: the log's own at the path it was made for; at another
// path (the log moved or rotated), or where nothing lay in front of them (a log the run began:
// every log that TALLYX began begins alike), only where it holds the marker and all that the
// run counted in front of it too, since another log that merely begins alike never did. A board
// writing at its own place leaves the log as long as it was at the least: a log shorter than the
// kept bytes in front of this run's first separator was cut or replaced.
std::optional<LogResumePoint> countedPoint(ActivityLog& log, std::uint64_t end,
                                           std::uint64_t firstSeparator,
                                           const std::vector<LogResumePoint>& points) {
  File& file = log.file();
  return furthestPoint(file, end, points, [&](const LogResumePoint& point) {
    return !point.counted.empty() && point.markerLine > 0 &&
           point.countedFrom + point.counted.size() <= firstSeparator &&
           stillHolds(file, point.before) &&
           ((madeFor(point, log.path()) && point.before.length > 0) ||
            holdsUpToTheMarker(file, point));
  });
}

// Where the count starts by a point that keeps its run's bytes. Every line in front of the
// first byte that now differs from what that run counted or wrote was counted and stands the
// same; the board, writing at its own place, wrote every byte from there on after that run
// read its own there. So the count starts at the line that holds that byte; where that line
// begins in front of it with a piece of a line of the board's glued to a block of ours, which
// counted something as the run read it, at the line behind it. Where nothing differs in front
// of the marker's end, behind the marker, as the search has it. Behind a start in front of the
// marker, the markers among the kept bytes are that run's and the earlier runs' own, with the
// board's lines written over the bytes in front of them: they do not move the start; a marker
// behind them does. `keptUpTo` is where the kept bytes that the next point carries end: the
// first change, or the start where that lies in front of it. None where the line begins too
// far back to be found.
template <class Search>
std::optional<CountStart> startByCountedBytes(ActivityLog& log, const LogResumePoint& point,
                                              Search search, const Notice& notice,
                                              std::uint64_t& keptUpTo, std::uint64_t& heldLine) {
  File& file = log.file();
  const std::uint64_t behindMarker = point.marker.offset + point.marker.length;
  const std::optional<std::uint64_t> change = firstChange(file, point);
  keptUpTo = change ? *change : point.countedFrom + point.counted.size();
  // A line the last run held uncounted is counted, whole, once the board has written at its
  // place: the board writes from there on, so that any byte that differs behind the line's
  // start says it did (its rest may be the very line end of ours that ended the piece). Until
  // then it is held again.
  const std::uint64_t held = point.heldLine;
  const bool holds = held != kNoHeldLine && held >= point.countedFrom && held < point.marker.offset;
  heldLine = holds && !change ? held : kNoHeldLine;
  if (!change || (*change >= behindMarker && !holds))
    return search(LogPlace{behindMarker, point.markerLine}, true);
  std::optional<std::uint64_t> start;
  std::int64_t line = 0;
  if (holds && *change >= held) {
    start = held;
    line = linesInFront(file, point, held);
  } else {
    start = lineStartAt(file, *change, kLogTailLength);
    if (!start) return std::nullopt;
    line = linesInFront(file, point, *start);
    if (*start < *change && countedInFrontOfTheChange(file, point, *start)) {
      start = lineEndFrom(file, *change, kLogTailLength);
      if (!start) return std::nullopt;
      ++line;
    }
  }
  keptUpTo = std::min(keptUpTo, *start);
  if (!stillHolds(file, point.marker))
    notice("the board wrote over the finish marker of the last run in " + log.path() +
           (*start >= point.marker.offset
                ? "; its lines are counted from where that marker began"
                : "; its lines are counted from the first line it changed"));
  const LogPlace from{*start, line};
  const CountStart found = search(from, true);
  if (found.resume.offset <= point.countedFrom + point.counted.size()) return search(from, false);
  return found;
}

// Where this run starts when something says so: where a stopped run's journal started; else
// behind the marker the log's resume point names, when the log still holds it there; else,
// where the board wrote over that marker, where the marker began. Marker lines behind the
// start still move it, as in the search. None: behind the last marker of the whole log.
std::optional<CountStart> knownStart(ActivityLog& log, std::uint64_t end,
                                     std::uint64_t firstSeparator,
                                     const std::optional<Journal>& journal, bool fromTheStart,
                                     const std::vector<LogResumePoint>& points, LiveCount live,
                                     const Notice& notice, std::optional<LogResumePoint>& keeping,
                                     std::uint64_t& keptUpTo, std::uint64_t& heldLine) {
  File& file = log.file();
  const auto search = [&](LogPlace from, bool markersMove) {
    return findCountStart(file, from, markersMove, live, end);
  };
  if (journal) return search({journal->startOffset, journal->countedLines}, false);
  if (fromTheStart) return search({}, false);
  // A point of an earlier version keeps checksums alone: its marker where it lay, or the
  // board's bytes there; so does the point of a copy cut off under its run, the place where
  // that run's count ended. Of these and the points that keep their bytes, the one furthest
  // into the log is where the last run on it stopped.
  // A point whose kept bytes the log no longer holds in front of this run (a log shorter than
  // they are) is known by its checksums alone, as an earlier version's.
  const std::optional<LogResumePoint> counted = countedPoint(log, end, firstSeparator, points);
  std::vector<LogResumePoint> older = points;
  if (counted)
    std::erase_if(older, [](const LogResumePoint& point) { return !point.counted.empty(); });
  const std::optional<LogResumePoint> marked = markedPoint(file, end, older);
  if (counted && !(marked && marked->marker.offset > counted->marker.offset)) {
    keeping = counted;
    return startByCountedBytes(log, *counted, search, notice, keptUpTo, heldLine);
  }
  if (const auto& point = marked) {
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
      furthestPoint(file, end, older, [&](const LogResumePoint& point) {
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

FirstPass countingFirstPass(File& file, std::uint64_t end, Console& console, std::size_t threads,
                            const LineClassifier& classifier) {
  std::atomic<std::int64_t> counted{0};
  CountWatch watch(console, counted);
  const LogStretch wholeLog{0, end, false, /*holdUnendedLine=*/true, /*restartsAtMarkers=*/true};
  StretchCount count = countStretch(
      file, wholeLog, threads, classifier, kShownLineLength, counted,
      [&] { watch([&](std::int64_t lines) { showCheckedLines(console.screen, lines); }); });
  FirstPass pass;
  CountStart& resume = pass.resume;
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

}  // namespace

std::uint64_t stretchFloor(ActivityLog& log, Disk& disk) {
  const auto point = markedPoint(log.file(), log.size(), readResumePoints(disk));
  return point ? point->marker.offset : 0;
}

FirstPass firstPass(ActivityLog& log, std::uint64_t firstSeparator, std::uint64_t countLimit,
                    const std::optional<Journal>& journal, bool fromTheStart,
                    const std::vector<LogResumePoint>& points, Console& console,
                    const CountSettings& settings, const LineClassifier& classifier,
                    const Notice& notice) {
  const std::uint64_t end = log.size();
  std::optional<LogResumePoint> keeping;
  std::uint64_t keptUpTo = 0;
  std::uint64_t heldLine = kNoHeldLine;
  if (auto start = knownStart(log, end, firstSeparator, journal, fromTheStart, points,
                              LiveCount(console), notice, keeping, keptUpTo, heldLine)) {
    FirstPass pass{*start, std::nullopt};
    if (heldLine < start->resume.offset) pass.heldLine = heldLine;
    // The kept bytes in front of this run's start, as the last run counted and wrote them (those
    // in front of the first change), and as the log holds them behind that: this run's point
    // keeps them too, since a board holding the log may still write over them.
    if (keeping && keeping->countedFrom < start->resume.offset) {
      const std::uint64_t startAt = start->resume.offset;
      pass.keptFrom = std::max(keeping->countedFrom,
                               startAt - std::min<std::uint64_t>(startAt, kCountedBytesKept));
      const std::uint64_t asKept = std::max(std::min(keptUpTo, startAt), pass.keptFrom);
      if (asKept > pass.keptFrom)
        pass.inFrontOfTheStart =
            keeping->counted.substr(static_cast<std::size_t>(pass.keptFrom - keeping->countedFrom),
                                    static_cast<std::size_t>(asKept - pass.keptFrom));
      std::string behind(static_cast<std::size_t>(startAt - asKept), '\0');
      behind.resize(log.file().readAt(asKept, behind.data(), behind.size()));
      pass.inFrontOfTheStart += behind;
    }
    return pass;
  }
  if (!settings.pacing.pauses())
    return countingFirstPass(log.file(), std::min(end, countLimit), console, settings.threads,
                             classifier);
  return {findCountStart(log.file(), {}, true, LiveCount(console), end), std::nullopt};
}

}  // namespace tallyx::reporter
