#pragma once
// Counting a long stretch of the log on every processor the run may use. The stretch is cut
// into chunks at line ends; each thread counts whole chunks into a record of its own, from
// zero, and the chunks' changes are then added up in the order of the log. This gives the
// very record that counting the lines one after the other gives: every counter moves by
// steps of one, wrapping at 32 bits, so a chunk's steps can be added to whatever stood
// before it; only OtherUp and OtherDown are set rather than stepped (to what the total
// leaves over after the five protocols, at each upload or download line), so a chunk that
// sets them sets them to its own last value plus what the chunks before it left over.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/file.h"
#include "record/stats_record.h"
#include "counting/line_classifier.h"
#include "counting/notices.h"

namespace tallyx {

// What counting a stretch of lines does to a record, whatever the record held before it.
struct RecordDelta {
  // The stretch counted into a zero record: each counter's steps; OtherUp and OtherDown as
  // they were set there at its last upload or download line.
  StatsRecord steps;
  bool setsOtherUp = false;    // the stretch holds an upload line
  bool setsOtherDown = false;  // the stretch holds a download line

  // The record as the stretch leaves it.
  void addTo(StatsRecord& record) const;
  // This stretch followed by `later`, as one stretch.
  void append(const RecordDelta& later);
};

// A stretch of the log: the lines from `begin`, where a line starts, to `end`.
struct LogStretch {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  // The byte in front of `begin` ended a line: a line feed at `begin` is skipped.
  bool afterCarriageReturn = false;
  // A last line without its carriage return is left unread (the board may be writing it).
  bool holdUnendedLine = false;
  // The count starts again behind each marker line (isMarkerLine): a first pass over a whole
  // log that counts only what lies behind its last marker, reading each byte once.
  bool restartsAtMarkers = false;
};

struct StretchCount {
  RecordDelta delta;
  std::int64_t lines = 0;  // behind the last marker line, where the count restarts at them
  // Where it does: the lines up to and with the last marker line, and the place right behind
  // that line's carriage return.
  std::int64_t linesInFront = 0;
  std::optional<std::uint64_t> behindLastMarker;
  std::string lastLineStart;  // the last line's first characters, as LineCounter keeps them
  bool logonSeen = false;     // some line counted was a log-on
  bool eventSeen = false;     // some line counted was no log-on
  UnmatchedSpeeds unmatched;  // of the lines counted, as LineCounter notes them
  // Where the next line would begin, to go on reading from (LogReader::startAt).
  std::uint64_t end = 0;
  bool endsAfterCarriageReturn = false;
};

// The chunks a stretch is cut into: at most this many a thread, so that a thread that is done
// early takes another one, and none smaller than kMinChunkBytes.
inline constexpr std::size_t kChunksPerThread = 4;
inline constexpr std::uint64_t kMinChunkBytes = 1 << 20;

// How long the thread that watches a count waits between two looks at it: half a tick of
// the PC's clock, so that a screen that shows the count once a tick misses none.
inline constexpr std::chrono::microseconds kWatchEvery{
    static_cast<std::int64_t>(500'000 / kTicksPerSecond)};

// Counts the stretch of `log` on `threads` threads (at least 1; fewer when the stretch is
// short), keeping `keptLength` characters of the last line. `linesCounted` grows as the
// lines are counted, a thousand or so at a time, for a screen to show. Reads of `log` go one
// at a time unless its disk takes them in parallel. A failure of a read on any thread is
// thrown here, once all have stopped. Given `meanwhile`, this thread counts nothing: it calls
// it once, then again each time kWatchEvery has passed, and returns as soon as the count is
// done, however soon that is (it waits on the count, never on a fixed time, and on no clock
// the run is given, which may stand still); without, it counts as one of the threads. A
// stretch of one chunk (under 2 x minChunkBytes) is counted on this thread alone, without
// `meanwhile`: a thread would take longer to start than such a count to be done.
// (`minChunkBytes` is there for the tests, to cut a small log as finely as a large one.)
StretchCount countStretch(File& log, const LogStretch& stretch, std::size_t threads,
                          const LineClassifier& classifier, std::size_t keptLength,
                          std::atomic<std::int64_t>& linesCounted,
                          const std::function<void()>& meanwhile = {},
                          std::uint64_t minChunkBytes = kMinChunkBytes);

}  // namespace tallyx
