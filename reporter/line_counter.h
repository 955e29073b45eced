#pragma once
// Reading and counting log lines: the step the reporter repeats behind its progress screen
// and the benchmark repeats without one, so both run the same code. Whatever a line's
// length, only its first characters are kept, for the screen.
//
// The lines that lie whole in the reader's buffer are matched a batch at a time (the
// matcher then scans several side by side) and counted one by one as they are asked for, so
// the record changes line by line exactly as when each line is matched on its own. A line
// that runs past the buffer streams through the matcher piece by piece.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "reporter/line_classifier.h"
#include "reporter/log_reader.h"
#include "record/stats_record.h"
#include "reporter/text_matcher.h"

namespace tallyx::reporter {

class LineCounter {
 public:
  // Keeps the first `keptLength` characters of each line, as read; more than a marker line's
  // 54, so that a streamed marker line is known whole.
  LineCounter(const LineClassifier& classifier, std::size_t keptLength);

  // Whether every line has been counted. Ask here, not the reader: lines of a batch may be
  // waiting to be counted when the reader has none left.
  bool atEnd(LogReader& reader) { return nextLine_ == lines_ && reader.atEnd(); }

  // Reads the next line and counts it into the record; nothing when the log has no more. A
  // whole finish marker line is read and not counted (see isFinishMarkerLine).
  // While a batch lasts the reader must not be used but through here.
  std::optional<LineKind> countNextLine(LogReader& reader, StatsRecord& record);

  // The start of the line last counted, valid until the next line is read.
  std::string_view lineStart() const { return lineStart_; }

 private:
  static constexpr std::size_t kBatchLines = 256;

  bool matchBatch(LogReader& reader);
  void streamOneLine(LogReader& reader);

  const LineClassifier& classifier_;
  TextMatcher::Scan scan_;
  std::size_t keptLength_;
  std::string streamedStart_;
  std::string_view lineStart_;

  // The batch: its bytes in the reader's buffer, its lines, their texts, the next to count.
  std::string_view batch_;
  std::array<TextMatcher::LineSpan, kBatchLines> spans_{};
  std::array<TextMatcher::Found, kBatchLines> found_{};
  std::size_t lines_ = 0;
  std::size_t nextLine_ = 0;
};

}  // namespace tallyx::reporter
