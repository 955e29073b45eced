#pragma once
// Counts one log line into the statistics record: a log-on by its speed, day and hour, or
// else every event the line records. Only the presence of the tables' texts matters; no
// number is read from the line.

#include <array>
#include <new>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "counting/classification_tables.h"
#include "record/stats_record.h"
#include "counting/text_matcher.h"

namespace tallyx {

// Which counter group a line can have changed, and so which one the screen shows again.
enum class LineKind { Logon, Event };

// What counting a line that is no log-on does to a record: up to kSlots counters each moved
// by one up or down, named by their place among the record's counters, then OtherUp and
// OtherDown set from the totals where the line is an upload or download. A line sets them
// in the middle of its steps (a failure on the same line lowers the total behind the set),
// so a plan takes them from the totals as its steps leave them, less what moved them after
// the set. Lines repeat heavily: a counter works out the plan of a set of texts once and
// applies it to each line with them, the same steps every time and no branch on the data
// but the two sets.
struct EventPlan {
  static constexpr std::size_t kSlots = 4;
  std::array<std::uint16_t, kSlots> places{};  // in Counters; a slot unused moves one by 0
  std::array<Counter, kSlots> deltas{};
  std::uint8_t used = 0;
  // False: the line takes more steps than a plan holds (it names many doors, say), and is
  // counted by LineClassifier::countEvents instead.
  bool complete = true;
  bool setsOtherUp = false, setsOtherDown = false;
  Counter otherUpCorrection = 0, otherDownCorrection = 0;  // what moved them after the set

  // A complete plan.
  void applyTo(StatsRecord& record) const {
    auto* const bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < kSlots; ++i) {
      Counter& counter =
          *std::launder(reinterpret_cast<Counter*>(bytes + places[i] * sizeof(Counter)));
      counter = wrappingAdd(counter, deltas[i]);
    }
    if (setsOtherUp) applyOtherUp(record);
    if (setsOtherDown) applyOtherDown(record);
  }
  void applyOtherUp(StatsRecord& record) const;
  void applyOtherDown(StatsRecord& record) const;
};

// What an upload (download) line sets OtherUp (OtherDown) to: the total less the five protocols.
void setOtherUpOf(StatsRecord& record);
void setOtherDownOf(StatsRecord& record);

class LineClassifier {
 public:
  LineClassifier();

  // A scan to feed one line's bytes into, as read (the matcher folds the case).
  TextMatcher::Scan newScan() const { return TextMatcher::Scan(matcher_); }

  // Counts the line whose texts the scan found.
  LineKind count(const TextMatcher::Found& found, StatsRecord& record) const;
  // The two halves of count(): the line counted as a log-on if its texts make it one (of the
  // found set only its first word matters here); or else its events, which depend only on
  // the found set's eventTexts(), and which planEvents() gives as steps.
  bool countLogon(std::uint64_t firstWord, StatsRecord& record) const;
  // Whether a line may be a log-on at all: it holds a speed text. Most lines hold none, and
  // are told so without a call.
  bool namesASpeed(std::uint64_t firstWord) const {
    return (firstWord & ids_.first.speedTexts) != 0;
  }
  void countEvents(const TextMatcher::Found& found, StatsRecord& record) const;
  EventPlan planEvents(const TextMatcher::Found& found) const;
  const TextMatcher::Found& eventTexts() const { return ids_.eventDeciding; }

  // Whether a line that counted as no log-on may name a speed the table has no row for: it
  // holds a unit of the speed texts. Only such lines need to be looked at for the digits.
  bool mayNameUnmatchedSpeed(const TextMatcher::Found& found) const {
    return (found & ids_.speedUnits).any() && !(found & ids_.speedTexts).any();
  }

  // Both steps for a line held whole.
  LineKind countLine(std::string_view line, StatsRecord& record) const;

  // Every distinct text of the tables, each once, by its id in the matcher.
  const std::vector<std::string>& texts() const { return ids_.texts; }
  const TextMatcher& matcher() const { return matcher_; }

 private:
  // The event tests and those they lead to, each step handed to `steps` (the record's
  // counters moved at once, or noted as a plan).
  template <class Steps>
  void walkEvents(const TextMatcher::Found& found, Steps& steps) const;
  template <class Steps>
  void walkProtocols(const TextMatcher::Found& found,
                     const std::array<int, kProtocolTests.size()>& ids, bool up,
                     Steps& steps) const;
  template <class Steps>
  void walkBulletins(const TextMatcher::Found& found, Steps& steps) const;
  template <class Steps>
  void walkDoors(const TextMatcher::Found& found, Steps& steps) const;
  template <class Steps>
  void walkHooks(const TextMatcher::Found& found, Steps& steps) const;

  // Every table's texts by their id in the matcher; -1 for a text that cannot match.
  struct TextIds {
    std::array<std::array<int, 2>, kSpeedTable.size()> speed{};
    std::array<int, kDayTable.size()> day{};
    std::array<int, 24> hour{};
    std::array<int, kEventTests.size()> event{};
    std::array<int, kProtocolTests.size()> upload{};
    std::array<int, kProtocolTests.size()> download{};
    std::array<int, kBulletinCount> bulletin{};
    std::array<std::array<int, 2>, kDoorCount> door{};
    std::array<int, kHookCount> hook{};
    std::vector<std::string> texts;  // the matcher's texts, by id
    // The texts of each table as a set, so that a line holding none of them costs one test
    // instead of a walk through the table; and for the numbered texts, whose number each is
    // (-1 for a text of no bulletin, door or hook), so that only the texts found are visited.
    TextMatcher::Found speedTexts, speedUnits, bulletinTexts, doorTexts, hookTexts;
    // Every text the event tests and those they lead to look at: the events of a line are
    // those of its found set within these.
    TextMatcher::Found eventDeciding;
    std::array<std::int8_t, TextMatcher::kMaxTexts> bulletinOf{}, doorOf{}, hookOf{};
    // The texts every line is tested for (events, speeds, days, hours) have the ids below
    // 64, so that one word of the found set holds them all. Of each text, the rows of those
    // tables it stands in, as bits: the first row that matches is the lowest bit.
    struct FirstWord {
      std::uint64_t eventTexts = 0, speedTexts = 0, dayTexts = 0, hourTexts = 0;
      std::array<std::uint32_t, 64> eventRows{}, speedRows{}, dayRows{}, hourRows{};
    } first;
  };
  static TextIds compileTables();

  TextIds ids_;
  TextMatcher matcher_;
};

}  // namespace tallyx
