#pragma once
// The run's own blocks in the log: the first separator, the finish marker with its tries
// beside a board that writes pieces of lines, the lines counted in front of the marker, and
// what a failed append leaves.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "counting/log_reader.h"
#include "record/stats_record.h"
#include "reporter/activity_log.h"
#include "reporter/stretch_count.h"

namespace tallyx::reporter {

class Commit;

// Where the run's first separator landed, and, where the board wrote a piece of a line
// between the look at the log's end and the append, the separator's bytes inside that line,
// with where the line begins.
struct FirstSeparator {
  std::uint64_t at = 0;
  std::optional<OwnBlock> inBoardsLine;
  std::uint64_t boardsLineStart = 0;
};

// The first separator goes right behind the log's last character, a line end or not: a log
// at rest without a line end gets it glued to its last line, as always. A log whose last line
// had ended when the run looked, and that holds a piece of a line in front of the separator
// now, got that piece from the board in between: the line is the board's, broken by the
// separator, and is counted as the piece and what the board writes behind the separator.
FirstSeparator appendFirstSeparator(ActivityLog& log, Console& console);

// A marker that the stopped run had only half written when it stopped, at the log's very
// end, is made a line that counts nothing and is no marker (ActivityLog::endOwnBytes): it
// would read as a marker and hide the board's next line behind it. Never cut off, which
// could take a line the board appended after the look.
void endHalfWrittenMarker(ActivityLog& log);

// The finish marker line in the log: from its first byte to behind its carriage return.
struct MarkerPlace {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::string block;  // the marker line and the separator behind it, as written from `begin`
  // Where a line end of the run's own lies in front of the marker, ending a piece of a line
  // that the board had not ended after every wait: the board may write the rest over it.
  std::optional<std::uint64_t> ourLineEnd{};
  // The tries before it that stayed in the log inside a line of the board's, where each
  // landed and as written.
  std::vector<std::pair<std::uint64_t, std::string>> tries{};
};

// Appends the finish marker and a separator as a line of their own behind what the board
// has written, and flushes them. A board that wrote a piece of a line in the moment between
// the look and the append has the marker glued behind its text, which is then the board's
// line: the log is marked again, at most a few times, the last with a line end in front
// whatever the look said. A failure is said through `commit` with what it leaves.
MarkerPlace markLog(Counting& c, ActivityLog& log, Commit& commit,
                    std::vector<OwnBlock>& ownBlocks);

// The lines the board wrote in front of the marker while the run counted: all ended by it,
// since the marker begins a line. A line that has no end in front of it all the same is
// held, not counted as it stands: the log was cut back under the reader (the line is in the
// copy, where the copy's point has it counted whole), or the line's piece lies in front of a
// block of ours that the board has written nothing behind yet.
// A marker in front of the reader's place means the log was cut back meanwhile (logrotate's
// copytruncate): everything in front of the marker was written after the cut. A piece of the
// board's that only a line end of ours in front of the marker ends is held too, and no run
// counts it until the board has ended it (`Counting::heldLine`).
// Whether there was a line.
bool countInFrontOf(Counting& c, ActivityLog& log, const MarkerPlace& marker,
                    std::vector<OwnBlock> ownBlocks);

}  // namespace tallyx::reporter
