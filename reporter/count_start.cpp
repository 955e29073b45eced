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

// Where this run starts when something says so: where a stopped run's journal started; else
// behind the marker the log's resume point names, when the log still holds it there; else,
// where the board wrote over that marker, where the marker began. Marker lines behind the
// start still move it, as in the search. None: behind the last marker of the whole log.
std::optional<CountStart> knownStart(ActivityLog& log, std::uint64_t end,
                                     std::uint64_t firstSeparator,
                                     const std::optional<Journal>& journal, bool fromTheStart,
                                     const std::vector<LogResumePoint>& points, LiveCount live,
                                     const Notice& notice) {
  File& file = log.file();
  const auto search = [&](LogPlace from, bool markersMove) {
    return findCountStart(file, from, markersMove, live, end);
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
  if (auto start = knownStart(log, end, firstSeparator, journal, fromTheStart, points,
                              LiveCount(console), notice))
    return {*start, std::nullopt};
  if (!settings.pacing.pauses())
    return countingFirstPass(log.file(), std::min(end, countLimit), console, settings.threads,
                             classifier);
  return {findCountStart(log.file(), {}, true, LiveCount(console), end), std::nullopt};
}

}  // namespace tallyx::reporter
