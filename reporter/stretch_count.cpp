/*
 * Counts a stretch of the log into the record and keeps the progress screen in step.
 * countTheStretch gives the front part to several threads when the pacing makes no pauses; take
 * adds their result and moves the reader behind it, and countEndedLines then reads the rest line
 * by line. All of them work on one Counting, whose reader position, record, linesRead and `end`
 * summary must advance together.
 */
#include "reporter/stretch_count.h"

#include <algorithm>
#include <utility>

namespace tallyx::reporter {
namespace {

// The stretch counted on several threads (counting/parallel_count.h), from where the reader
// stands up to `range.end`; the screen shows how many lines all threads have counted.
void countOnThreads(Counting& c, ByteRange range) {
  // Starts at the reader, not at range.begin, and passes on whether a carriage return came just
  // before, which the offset alone does not tell.
  const LogStretch stretch{c.reader->offset(), range.end, c.reader->afterCarriageReturn(),
                           /*holdUnendedLine=*/true};
  std::atomic<std::int64_t> counted{0};
  CountWatch watch(c.console, counted);
  Screen& screen = c.console.screen;
  take(c, countStretch(c.reader->file(), stretch, c.threads, c.classifier, kShownLineLength,
                       counted, [&] {
                         watch([&](std::int64_t lines) {
                           showClock(screen, c.console.clock.timeText());
                           // c.linesRead stays unchanged until take adds the threads' lines: with
                           // 1000 read before and 250 counted so far, this shows 1250.
                           const std::int64_t read = c.linesRead + lines;
                           showLinesRead(screen, read, completion(read, c.resume));
                         });
                       }));
}

}  // namespace

double completion(std::int64_t linesRead, const CountStart& resume) {
  return 100.0 * static_cast<double>(linesRead - resume.lastMarkerLine) /
         static_cast<double>(resume.linesToProcess());
}

void StretchSummary::draw(Console& console, std::int64_t linesRead, const CountStart& resume,
                          const StatsRecord& record) const {
  showClock(console.screen, console.clock.timeText());
  showLineProgress(console.screen, linesRead, completion(linesRead, resume), lastLine);
  if (logonSeen) showCounters(console.screen, LineKind::Logon, record);
  if (eventSeen) showCounters(console.screen, LineKind::Event, record);
}

StretchSummary summaryOf(const StretchCount& count) {
  return {count.lines, count.lastLineStart, count.logonSeen, count.eventSeen};
}

bool countEndedLines(Counting& c) {
  bool counted = false;
  c.counter.countLines(*c.reader, c.record,
                       [&c, &counted](LineKind kind, std::string_view lineStart) {
                         // The line's tenth of a second; the line is counted already, which nothing
                         // shows yet.
                         c.pacing.pause(c.console, kLinePause);
                         // Asked once a line, so that the clock and the counters are drawn
                         // together or not at all.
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
  // Without pauses lines can pass undrawn; this draw brings the screen up to the last one.
  if (counted && !c.pacing.pauses()) c.end.draw(c.console, c.linesRead, c.resume, c.record);
  return counted;
}

// The reader is moved even when no line was counted, and linesRead is raised before the draw that
// shows it.
void take(Counting& c, const StretchCount& count) {
  count.delta.addTo(c.record);
  c.unmatched.append(count.unmatched);
  c.reader->startAt(count.end, count.endsAfterCarriageReturn);
  if (count.lines == 0) return;
  c.linesRead += count.lines;
  c.end.append(summaryOf(count));
  c.end.draw(c.console, c.linesRead, c.resume, c.record);
}

void countTheStretch(Counting& c, ByteRange range) {
  // With range.end at 10000 and readAloneFrom at 9000, the threads get nothing from 9000 on; the
  // reader goes on from where take left it.
  const std::uint64_t threadsEnd = std::min(range.end, c.readAloneFrom);
  if (!c.pacing.pauses() && c.threads > 1 && c.reader->offset() < threadsEnd)
    countOnThreads(c, {range.begin, threadsEnd});
  // Where the reader stands now (the stretch's start, or behind what the threads counted) is
  // where the count can go back to.
  c.rewind = {true,        c.reader->offset(), c.reader->afterCarriageReturn(),
              c.linesRead, c.record,           c.end};
  c.reader->stopAt(range.end);
  c.reader->holdUnendedLine(true);
  countEndedLines(c);
}

}  // namespace tallyx::reporter
