#include "reporter/line_feed_log.h"

#include <algorithm>
#include <array>

#include "counting/line_places.h"
#include "counting/resume_marker.h"

namespace tallyx::reporter {
namespace {

constexpr std::size_t kSeparatorLength = 73;
constexpr std::size_t kHeadLength = 13;  // a marker's prefix, and a line feed in front of it

}  // namespace

LineEnds LineEndsBehindMarker::feedBackwards(std::string_view bytes) {
  for (std::size_t n = bytes.size(); n-- > 0 && verdict_ == LineEnds::Undecided;) {
    const char c = bytes[n];
    if (endsLine(c)) {
      if (inTail_) {
        if (tailFeeds_ == 0) return verdict_ = LineEnds::CarriageReturns;
        inTail_ = false;
      } else {
        verdict_ = lineEnded(false);
      }
    } else if (inTail_) {
      // A line feed that ends a line of text. One right behind a carriage return or another
      // line feed is none: the second half of a board's CR LF that a run's marker, glued
      // behind its carriage return, split off.
      if (c != '\n' && later_ == '\n') ++tailFeeds_;
    } else {
      ++length_;
      if (c == '=') ++equals_;
      head_.insert(head_.begin(), c);
      if (head_.size() > kHeadLength) head_.pop_back();
    }
    later_ = c;
  }
  return verdict_;
}

LineEnds LineEndsBehindMarker::atStart() {
  if (verdict_ != LineEnds::Undecided) return verdict_;
  if (inTail_)
    return verdict_ = tailFeeds_ > 0 ? LineEnds::LineFeedsOnly : LineEnds::CarriageReturns;
  verdict_ = lineEnded(true);
  // Nothing but the runs' separators in front of the line feeds, and no marker.
  return verdict_ == LineEnds::Undecided ? verdict_ = LineEnds::LineFeedsOnly : verdict_;
}

// A whole line in front of the unended text: one of the runs' separators is read past, the
// last marker ends the stretch, and any other line is the board's, with its carriage return.
LineEnds LineEndsBehindMarker::lineEnded(bool atStart) {
  std::string_view head = head_;
  std::size_t length = length_;
  // The line feed of the carriage return in front is that line's, read past as the reader does.
  if (!atStart && !head.empty() && belongsToLineEnd(head.front())) {
    head.remove_prefix(1);
    --length;
  }
  const bool separator = length == kSeparatorLength && equals_ == kSeparatorLength;
  const bool marker = isMarkerLine(head);
  length_ = equals_ = 0;
  head_.clear();
  if (separator) return LineEnds::Undecided;
  return marker ? LineEnds::LineFeedsOnly : LineEnds::CarriageReturns;
}

bool holdsOnlyLineFeeds(File& log, std::uint64_t floor) {
  LineEndsBehindMarker check;
  std::array<char, 64 * 1024> buffer;
  std::uint64_t end = static_cast<std::uint64_t>(log.identity().st_size);
  LineEnds verdict = LineEnds::Undecided;
  while (verdict == LineEnds::Undecided && end > floor) {
    const std::uint64_t from = end - std::min<std::uint64_t>(end - floor, buffer.size());
    const std::size_t n = log.readAt(from, buffer.data(), static_cast<std::size_t>(end - from));
    if (n != end - from) break;  // cut short meanwhile: looked at as far as it went
    verdict = check.feedBackwards({buffer.data(), n});
    end = from;
  }
  return check.atStart() == LineEnds::LineFeedsOnly;
}

std::string lineFeedRefusal(std::string_view path) {
  return std::string(path) +
         " ends its lines with line feeds alone, not with CR LF as a board writes them; "
         "nothing was written";
}

}  // namespace tallyx::reporter
