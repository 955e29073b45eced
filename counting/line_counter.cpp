/*
 * Counts lines into the record by two paths. Whole lines are matched together into found_, which
 * countWhole() then reads by index. A line past the buffer takes feed() per piece, countStreamed()
 * once, then forgetStreamedLine().
 */
#include "counting/line_counter.h"

#include "counting/resume_marker.h"

namespace tallyx {

LineCounter::LineCounter(const LineClassifier& classifier, std::size_t keptLength)
    : classifier_(classifier), scan_(classifier.newScan()), keptLength_(keptLength) {
  streamedStart_.reserve(keptLength);
  lastStart_.reserve(keptLength);
}

// The lines follow one another in the reader's buffer, each ended there by its carriage
// return: the matcher takes them from the first line's start.
void LineCounter::matchBatch(std::span<const std::string_view> lines) {
  const char* base = lines.front().data();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // 32 bits suffice, as every line of a batch lies in the reader's 64 KiB buffer.
    const auto begin = static_cast<std::uint32_t>(lines[n].data() - base);
    spans_[n] = {begin, begin + static_cast<std::uint32_t>(lines[n].size())};
  }
  classifier_.matcher().scanLines(base, spans_.data(), lines.size(), found_.data());
}

void LineCounter::feed(std::string_view piece) {
  // With 60 kept, pieces of 50 and 30 characters add 50, then 10.
  if (streamedStart_.size() < keptLength_) {
    streamedStart_ += piece.substr(0, keptLength_ - streamedStart_.size());
  }
  scan_.feed(piece);
  // Gathered before the line's match is known, since its earlier pieces are gone by then.
  if (unmatched_) streamedSpeeds_.feed(piece);
}

LineKind LineCounter::countStreamed(StatsRecord& record) {
  if (isFinishMarkerLine(streamedStart_)) return LineKind::Event;
  const LineKind kind = plans_.count(classifier_, scan_.found(), record);
  if (unmatched_ && classifier_.mayNameUnmatchedSpeed(scan_.found()))
    unmatched_->note(streamedSpeeds_);
  return kind;
}

// Must follow the `counted` call, which still views streamedStart_.
void LineCounter::forgetStreamedLine() {
  scan_.reset();
  streamedSpeeds_.reset();
  streamedStart_.clear();
}

}  // namespace tallyx
