#pragma once
// The count of the lines behind the run's start, as the progress screen shows it: line by
// line and paced, or on several threads with the screen brought up to date once a tick.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "counting/line_classifier.h"
#include "counting/line_counter.h"
#include "counting/log_reader.h"
#include "counting/notices.h"
#include "counting/parallel_count.h"
#include "counting/resume_marker.h"
#include "record/stats_record.h"
#include "reporter/count_settings.h"
#include "reporter/pacing.h"
#include "reporter/screens.h"

namespace tallyx::reporter {

// A line's tenth of a second in a paced run, and the unit of every wait on the board.
inline constexpr double kLinePause = 0.1;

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

// How far the count has come through the lines behind the resume point, in per cent.
double completion(std::int64_t linesRead, const CountStart& resume);

// What a stretch of counted lines leaves the final screen of a run that leaves lines undrawn:
// how many, the last line, and which counter groups they changed. A group's counters change
// only on lines of its own kind, so drawing it once at the end shows what drawing it after
// each of its lines would have left.
struct StretchSummary {
  std::int64_t lines = 0;
  std::string lastLine;
  bool logonSeen = false;
  bool eventSeen = false;

  void note(LineKind kind, std::string_view lineStart) {
    ++lines;
    lastLine.assign(lineStart);
    (kind == LineKind::Logon ? logonSeen : eventSeen) = true;
  }
  // The lines of a later stretch behind these.
  void append(const StretchSummary& later) {
    if (later.lines == 0) return;
    lines += later.lines;
    lastLine = later.lastLine;
    logonSeen = logonSeen || later.logonSeen;
    eventSeen = eventSeen || later.eventSeen;
  }
  void draw(Console& console, std::int64_t linesRead, const CountStart& resume,
            const StatsRecord& record) const;
};

// The summary of lines counted ahead of the reader.
StretchSummary summaryOf(const StretchCount& count);

// The second pass over the lines behind the resume point, one tenth of a second a line when
// the run is paced.
struct Counting {
  std::unique_ptr<LogReader> reader;
  const CountStart& resume;
  std::int64_t linesRead;
  StatsRecord& record;
  Console& console;
  Pacing& pacing;
  std::size_t threads;  // CountSettings::threads
  const LineClassifier& classifier;
  UnmatchedSpeeds unmatched{};  // noted by the counter, and taken from the counts ahead
  LineCounter counter{classifier, kShownLineLength};
  StretchSummary end{};          // of the lines counted so far
  bool lineNumbersKnown = true;  // false once the log was cut back under the reader
  // The bytes from here on are read by `reader` alone, never on other threads: the run keeps
  // what it read of them for the resume point (run_resume_point.h CountedBytes).
  std::uint64_t readAloneFrom = ~std::uint64_t{0};
  // Where a line of the board's begins that no run has counted yet: its piece ended only by a
  // line end of a run's own in front of its marker (marking.h countInFrontOf). None: all ones.
  std::uint64_t heldLine = ~std::uint64_t{0};
  // The count as it stood where the reader began the stretch's lines on this thread: what the
  // run goes back to where a board holding the log wrote over bytes the reader had read.
  struct Rewind {
    bool taken = false;
    std::uint64_t offset = 0;
    bool afterCarriageReturn = false;
    std::int64_t linesRead = 0;
    StatsRecord record{};
    StretchSummary end{};
  } rewind{};
};

// Counts every line the board has ended by now, up to where the reader is told to stop;
// whether there was one.
bool countEndedLines(Counting& c);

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
void take(Counting& c, const StretchCount& count);

// The stretch: every line ended in `range`, which begins at the resume point and ends where
// the log ended when counting began. A line the board is still writing at its end is left
// for the lines in front of the marker. A paced run shows it line by line, on one thread.
void countTheStretch(Counting& c, ByteRange range);

}  // namespace tallyx::reporter
