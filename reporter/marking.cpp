#include "reporter/marking.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "counting/line_places.h"
#include "counting/resume_marker.h"
#include "platform/file.h"
#include "reporter/commit.h"
#include "reporter/screens.h"
#include "store/log_bytes.h"

namespace tallyx::reporter {
namespace {

// A board writes the pieces of one line within moments of each other; a line still unended
// after this many pauses of a line is counted as it stands.
constexpr int kPausesForALineEnd = 10;
// How often a run tries to put its marker on a line of its own beside a board that keeps
// writing pieces of lines into the moment of the append.
constexpr int kMarkerTries = 3;

// Lets a board half-way through writing a line end it first, up to a bound, so that an
// append does not cut its line in two. A run without pauses waits all the same: a board may
// write a line's text and its line end apart, and a catch-up run beside it must leave the
// log with the same lines as a paced one. A log at rest that ends inside a line costs it a
// second, once. Whether the last line had ended at the last look.
bool waitForLineEnd(ActivityLog& log, Console& console) {
  for (int pause = 0;; ++pause) {
    if (beginsLine(log.file(), log.size())) return true;
    if (pause == kPausesForALineEnd) return false;
    console.pause(kLinePause);
    showClock(console.screen, console.clock.timeText());
  }
}

// Lets the board write the rest of a line that a block of ours broke, up to the same bound as
// a line's end: until something stands behind the block.
void waitForTheRest(ActivityLog& log, Console& console, const OwnBlock& block) {
  for (int pause = 0; pause < kPausesForALineEnd && log.size() == block.end; ++pause) {
    console.pause(kLinePause);
    showClock(console.screen, console.clock.timeText());
  }
}

// Whether the log holds `bytes` at `offset`, as the run wrote them there.
bool stillLies(ActivityLog& log, std::uint64_t offset, std::string_view bytes) {
  std::string there(bytes.size(), '\0');
  there.resize(log.file().readAt(offset, there.data(), there.size()));
  return there == bytes;
}

}  // namespace

FirstSeparator appendFirstSeparator(ActivityLog& log, Console& console) {
  const bool lineEnded = waitForLineEnd(log, console);
  const std::string separator = separatorLine() + "\r\n";
  FirstSeparator first;
  first.at = log.append(separator);
  if (!lineEnded || beginsLine(log.file(), first.at)) return first;
  // A board holding the log that wrote over the separator at its own place left its own bytes
  // there, which are read as they lie.
  if (!stillLies(log, first.at, separator)) return first;
  if (const std::optional<std::uint64_t> start =
          lineStartAt(log.file(), first.at, kLogTailLength)) {
    first.inBoardsLine = OwnBlock{first.at, first.at + separator.size()};
    first.boardsLineStart = *start;
  }
  return first;
}

void endHalfWrittenMarker(ActivityLog& log) {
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
    log.endOwnBytes(size - last.size(), last);
}

MarkerPlace markLog(Counting& c, ActivityLog& log, Commit& commit,
                    std::vector<OwnBlock>& ownBlocks) {
  std::vector<std::pair<std::uint64_t, std::string>> tries;
  for (int attempt = 1; attempt <= kMarkerTries; ++attempt) {
    // A line of the board's that a block of ours broke is ended in front of the marker, so
    // that this run counts it whole.
    if (!ownBlocks.empty()) waitForTheRest(log, c.console, ownBlocks.back());
    const bool lineEnded = waitForLineEnd(log, c.console) && attempt < kMarkerTries;
    const std::string lineEnd = lineEnded ? "" : "\r\n";
    const std::string marker =
        finishMarkerLine(c.console.clock.dateText(), c.console.clock.timeText());
    const std::string block = lineEnd + marker + "\r\n" + separatorLine() + "\r\n";
    bool cutBack = false;
    Landing landing;
    try {
      landing = log.appendBlock(block, cutBack);
    } catch (const FileError& error) {
      commit.markerFailed(error, cutBack);
    }
    commit.markerLanded();
    const std::uint64_t markerAt = landing.begin + lineEnd.size();
    if (landing.whole && beginsLine(log.file(), markerAt)) {
      try {
        log.file().sync();
      } catch (const FileError& error) {
        commit.fail(error, MarkerLeft::Unflushed);
      }
      MarkerPlace place{markerAt, markerAt + marker.size() + 1, block.substr(lineEnd.size())};
      if (!lineEnd.empty() && !beginsLine(log.file(), landing.begin))
        place.ourLineEnd = landing.begin;
      place.tries = std::move(tries);
      return place;
    }
    // Whole, and behind a piece that the board wrote after the look: the try stays in the
    // log inside the board's line, whose rest follows it, and is read past when that line is
    // counted. A board that holds the log and writes at its own place may have written over
    // the try instead: what lies there is then the board's, and is read.
    if (landing.whole && lineEnded && stillLies(log, landing.begin, block)) {
      ownBlocks.push_back({landing.begin, landing.end});
      tries.emplace_back(landing.begin, block);
    }
  }
  commit.fail(FileError(log.path(), FileOperation::Write,
                        "the board's writes kept the finish marker from a line of its own"));
}

bool countInFrontOf(Counting& c, ActivityLog& log, const MarkerPlace& marker,
                    std::vector<OwnBlock> ownBlocks) {
  if (marker.begin < c.reader->offset()) {
    c.reader = std::make_unique<LogReader>(log.file());
    c.lineNumbersKnown = false;
  } else {
    c.reader->passOver(std::move(ownBlocks));
  }
  // A line held where the reader stands is read now, and held again only if it still is one.
  if (c.heldLine == c.reader->offset()) c.heldLine = ~std::uint64_t{0};
  c.reader->stopAt(marker.ourLineEnd.value_or(marker.begin));
  c.reader->holdUnendedLine(true);
  const bool counted = countEndedLines(c);
  if (c.lineNumbersKnown && c.reader->holdsUnendedLine()) c.heldLine = c.reader->offset();
  return counted;
}

}  // namespace tallyx::reporter
