/*
 * Hands out log lines one per call, from the matched batch while it lasts and otherwise from the
 * reader. A used-up batch is refilled first; when that yields no line, the log is either at its
 * end or has a line to stream. Spans and found sets share the index nextLine_, which moves on
 * before the marker test so that a marker line is used up too.
 */
#include "reporter/line_counter.h"

#include <cstring>

#include "reporter/resume_marker.h"

namespace tallyx::reporter {

LineCounter::LineCounter(const LineClassifier& classifier, std::size_t keptLength)
    : classifier_(classifier), scan_(classifier.newScan()), keptLength_(keptLength) {
  streamedStart_.reserve(keptLength);
}

std::optional<LineKind> LineCounter::countNextLine(LogReader& reader, StatsRecord& record) {
  // Refilled only when used up, since completeLines() may read new data over the bytes that the
  // spans point into.
  if (nextLine_ == lines_ && !matchBatch(reader)) {
    if (reader.atEnd()) return std::nullopt;
    streamOneLine(reader);
    if (isFinishMarkerLine(streamedStart_)) return LineKind::Event;
    return classifier_.count(scan_.found(), record);
  }
  const TextMatcher::LineSpan& span = spans_[nextLine_];
  const std::string_view line = batch_.substr(span.begin, span.end - span.begin);
  lineStart_ = line.substr(0, keptLength_);
  const TextMatcher::Found& found = found_[nextLine_++];
  if (isFinishMarkerLine(line)) return LineKind::Event;
  return classifier_.count(found, record);
}

// The lines lying whole in the reader's buffer, at most a batch of them, matched at once.
bool LineCounter::matchBatch(LogReader& reader) {
  batch_ = reader.completeLines();
  lines_ = nextLine_ = 0;
  std::size_t position = 0;
  while (lines_ < kBatchLines && position < batch_.size()) {
    // Never null: the batch ends with a carriage return, and position is still in front of its
    // end.
    const auto* cr = static_cast<const char*>(std::memchr(batch_.data() + position, '\r', batch_.size() - position));
    const auto end = static_cast<std::size_t>(cr - batch_.data());
    spans_[lines_++] = {static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(end)};
    position = end + 1;
    if (position < batch_.size() && batch_[position] == '\n') ++position;
  }
  if (lines_ == 0) return false;
  // Up to the last line's carriage return; a line feed behind it is the reader's to skip.
  reader.skip(spans_[lines_ - 1].end + 1);
  // Skipping moved only the reader's position, so the batch's bytes are still in place to be
  // scanned.
  classifier_.matcher().scanLines(batch_.data(), spans_.data(), lines_, found_.data());
  return true;
}

void LineCounter::streamOneLine(LogReader& reader) {
  scan_.reset();
  streamedStart_.clear();
  reader.nextLine([this](std::string_view piece) {
    if (streamedStart_.size() < keptLength_) streamedStart_ += piece.substr(0, keptLength_ - streamedStart_.size());
    scan_.feed(piece);
  });
  lineStart_ = streamedStart_;
}

}  // namespace tallyx::reporter
