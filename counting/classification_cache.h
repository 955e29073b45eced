#pragma once
// The lines of a log repeat heavily: the same event texts, line after line ("RETURNED FROM
// DOOR", "BULLETIN #7 READ"). A counter keeps the plan of each set of event texts it met
// lately, worked out once by the classifier, and applies it to every line with the same set;
// a log-on is counted at once, as its few rows are. The record changes exactly as
// LineClassifier::count changes it, line by line.

#include <array>
#include <cstdint>

#include "record/stats_record.h"
#include "counting/line_classifier.h"
#include "counting/text_matcher.h"

namespace tallyx {

class ClassificationCache {
 public:
  // What LineClassifier::count does.
  LineKind count(const LineClassifier& classifier, const TextMatcher::Found& found,
                 StatsRecord& record) {
    if (classifier.namesASpeed(found.word(0)) && classifier.countLogon(found.word(0), record))
      return LineKind::Logon;
    const TextMatcher::Found events = found & classifier.eventTexts();
    Entry& entry = entries_[slotOf(events)];
    if (!entry.filled || !(entry.events == events)) {
      entry.events = events;
      entry.plan = classifier.planEvents(events);
      entry.filled = true;
    }
    if (entry.plan.complete) {
      entry.plan.applyTo(record);
    } else {
      classifier.countEvents(events, record);
    }
    return LineKind::Event;
  }

 private:
  static constexpr unsigned kSlotBits = 9;
  struct Entry {
    TextMatcher::Found events;
    EventPlan plan;
    bool filled = false;
  };

  // A multiplicative hash of the set's four words, its top bits.
  static std::size_t slotOf(const TextMatcher::Found& events) {
    const std::uint64_t mixed =
        events.word(0) * 0x9E3779B97F4A7C15u ^ events.word(1) * 0xC2B2AE3D27D4EB4Fu ^
        events.word(2) * 0x165667B19E3779F9u ^ events.word(3) * 0xD6E8FEB86659FD93u;
    return static_cast<std::size_t>(mixed >> (64 - kSlotBits));
  }

  std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

}  // namespace tallyx
