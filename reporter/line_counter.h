#pragma once
// Reading and counting one log line: the step the reporter repeats behind its progress
// screen and the benchmark repeats without one, so both run the same code. A line is
// classified as it streams through the matcher; whatever its length, only its first
// characters are kept, for the screen.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "line_classifier.h"
#include "log_reader.h"
#include "stats_record.h"

namespace tallyx {

class LineCounter {
 public:
  // Keeps the first `keptLength` characters of each line, as read.
  LineCounter(const LineClassifier& classifier, std::size_t keptLength)
      : classifier_(classifier), scan_(classifier.newScan()), keptLength_(keptLength) {
    lineStart_.reserve(keptLength);
  }

  // Reads the next line and counts it into the record; nothing when the log has no more.
  std::optional<LineKind> countNextLine(LogReader& reader, StatsRecord& record) {
    scan_.reset();
    lineStart_.clear();
    const bool read = reader.nextLine([this](std::string_view piece) {
      if (lineStart_.size() < keptLength_) lineStart_ += piece.substr(0, keptLength_ - lineStart_.size());
      scan_.feed(piece);
    });
    if (!read) return std::nullopt;
    return classifier_.count(scan_.found(), record);
  }

  // The start of the line last counted.
  const std::string& lineStart() const { return lineStart_; }

 private:
  const LineClassifier& classifier_;
  TextMatcher::Scan scan_;
  std::size_t keptLength_;
  std::string lineStart_;
};

}  // namespace tallyx
