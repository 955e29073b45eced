#pragma once
// A log written with line feeds alone (a Unix tool's, not a DOS board's): its lines would be
// read as one, counted as one and then marked, so that none of them is ever counted. What
// decides is the stretch the run would count, behind the last marker: when the board's bytes
// there hold line feeds but not one carriage return, the log is refused before anything is
// written. A line feed alone in a log that does have carriage returns still ends no line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tallyx::reporter {

enum class LineEnds { Undecided, CarriageReturns, LineFeedsOnly };

// Reads a log from its end towards its start: the unended text behind the last carriage
// return, then the lines in front of it back to the last marker. The separator lines of the
// runs are the program's own and do not count as the board's line ends. It decides as soon as
// it can, so that an ordinary log (which ends with CR LF) costs one look at its last byte.
class LineEndsBehindMarker {
 public:
  // The next bytes towards the start: those right in front of the bytes given before.
  LineEnds feedBackwards(std::string_view bytes);
  // The start of the log is reached.
  LineEnds atStart();

 private:
  LineEnds lineEnded(bool atStart);

  LineEnds verdict_ = LineEnds::Undecided;
  bool inTail_ = true;  // still behind the last carriage return
  // There, the line feeds that end a line of text.
  std::int64_t tailFeeds_ = 0;
  char later_ = 0;  // the byte behind the one being looked at (0: none yet)
  // The line being read backwards: its length, its "=" bytes and its first characters.
  std::size_t length_ = 0;
  std::size_t equals_ = 0;
  std::string head_;
};

// Whether the log's stretch behind its last marker holds line feeds but no carriage return;
// the bytes are read once, from the end, and only as far as needed, never in front of
// `floor` (where a marker begins, or 0), which counts as the log's start.
bool holdsOnlyLineFeeds(File& log, std::uint64_t floor = 0);

// The one line of the refusal.
std::string lineFeedRefusal(std::string_view path);

}  // namespace tallyx::reporter
