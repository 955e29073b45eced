#pragma once
// Counts one log line into the statistics record: a log-on by its speed, day and hour, or
// else every event the line records. Only the presence of the tables' texts matters; no
// number is read from the line.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "reporter/classification_tables.h"
#include "record/stats_record.h"
#include "reporter/text_matcher.h"

namespace tallyx::reporter {

// Which counter group a line can have changed, and so which one the screen shows again.
enum class LineKind { Logon, Event };

class LineClassifier {
 public:
  LineClassifier();

  // A scan to feed one line's bytes into, as read (the matcher folds the case).
  TextMatcher::Scan newScan() const { return TextMatcher::Scan(matcher_); }

  // Counts the line whose texts the scan found.
  LineKind count(const TextMatcher::Found& found, StatsRecord& record) const;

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
  void countUploadProtocols(const TextMatcher::Found& found, StatsRecord& record) const;
  void countDownloadProtocols(const TextMatcher::Found& found, StatsRecord& record) const;
  void countBulletins(const TextMatcher::Found& found, StatsRecord& record) const;
  void countDoors(const TextMatcher::Found& found, StatsRecord& record) const;
  void countHooks(const TextMatcher::Found& found, StatsRecord& record) const;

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

}  // namespace tallyx::reporter
