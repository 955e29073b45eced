#pragma once
// Reading and counting log lines: the step the reporter repeats behind its progress screen
// and the benchmark repeats without one, so both run the same code. Whatever a line's
// length, only its first characters are kept, for the screen.
//
// The lines that lie whole in the reader's buffer are matched a batch at a time (the
// matcher then scans several side by side) and counted one by one, so the record changes
// line by line exactly as when each line is matched on its own. A line that runs past the
// buffer streams through the matcher piece by piece.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "record/stats_record.h"
#include "counting/classification_cache.h"
#include "counting/line_classifier.h"
#include "counting/log_reader.h"
#include "counting/notices.h"
#include "counting/resume_marker.h"
#include "counting/text_matcher.h"

namespace tallyx {

class LineCounter {
 public:
  // Keeps the first `keptLength` characters of each line, as read; more than a marker line's
  // 54, so that a streamed marker line is known whole.
  LineCounter(const LineClassifier& classifier, std::size_t keptLength);

  // The lines that matched no row of the speed table are looked at for the speeds they name,
  // which go to `unmatched`.
  void noteUnmatchedSpeeds(UnmatchedSpeeds& unmatched) { unmatched_ = &unmatched; }

  // The start of the last line counted, as `counted` was given it: kept once a batch, for a
  // count that needs only the last line's and not each line's.
  std::string_view lastLineStart() const { return lastStart_; }

  // Reads every line the reader has left and counts it into the record; after each line,
  // `counted(LineKind, std::string_view lineStart)` with the start of the line, valid for
  // the call. A whole finish marker line is read and not counted (see isFinishMarkerLine).
  template <class Counted>
  void countLines(LogReader& reader, StatsRecord& record, Counted&& counted) {
    Sink<Counted> sink{*this, record, counted};
    while (reader.read(sink)) {
    }
  }

 private:
  // What the reader hands the lines to while countLines() runs.
  template <class Counted>
  struct Sink {
    LineCounter& counter;
    StatsRecord& record;
    Counted& counted;

    void wholeLines(std::span<const std::string_view> lines) {
      counter.matchBatch(lines);
      for (std::size_t n = 0; n < lines.size(); ++n) {
        counted(counter.countWhole(lines[n], counter.found_[n], record),
                lines[n].substr(0, counter.keptLength_));
      }
      counter.lastStart_.assign(lines.back().substr(0, counter.keptLength_));
    }
    void linePiece(std::string_view piece) { counter.feed(piece); }
    void lineEnded() {
      const LineKind kind = counter.countStreamed(record);
      counted(kind, std::string_view(counter.streamedStart_));
      counter.lastStart_.assign(counter.streamedStart_);
      counter.forgetStreamedLine();
    }
  };

  void matchBatch(std::span<const std::string_view> lines);
  // Inline, as it runs for every line: a line that cannot be a finish marker (whose first
  // character is the marker's) is known as such without a call.
  LineKind countWhole(std::string_view line, const TextMatcher::Found& found, StatsRecord& record) {
    if (line.starts_with(kMarkerPrefix.front()) && isFinishMarkerLine(line)) return LineKind::Event;
    const LineKind kind = plans_.count(classifier_, found, record);
    if (unmatched_ && classifier_.mayNameUnmatchedSpeed(found)) unmatched_->noteLine(line);
    return kind;
  }
  void feed(std::string_view piece);
  LineKind countStreamed(StatsRecord& record);
  void forgetStreamedLine();

  const LineClassifier& classifier_;
  ClassificationCache plans_;
  TextMatcher::Scan scan_;
  std::size_t keptLength_;
  std::string streamedStart_;  // of the line being streamed
  std::string lastStart_;      // of the last line counted
  UnmatchedSpeeds* unmatched_ = nullptr;
  SpeedScan streamedSpeeds_;  // of the line being streamed, when unmatched speeds are noted

  // The texts found in each line of the batch being counted.
  std::array<TextMatcher::LineSpan, LogReader::kBatchLines> spans_{};
  std::array<TextMatcher::Found, LogReader::kBatchLines> found_{};
};

}  // namespace tallyx
