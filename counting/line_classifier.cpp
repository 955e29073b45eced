/*
 * Turns the texts found in a log line into counter changes. When a classifier is built,
 * compileTables gives the table texts their ids, and the compile-time checks before it prove that
 * those ids and the matcher's automaton fit their limits. A line is first tried as a log-on;
 * failing that, one walk over the event rows drives a steps object, which either changes a record
 * at once or writes the same changes into an EventPlan for later use. Both ways must leave the
 * same record, so the walk's order and the plan's OtherUp and OtherDown corrections belong
 * together.
 */
#include "counting/line_classifier.h"

#include <algorithm>
#include <bit>
#include <new>
#include <string>
#include <vector>

namespace tallyx {
namespace {

// Gives each distinct text one id; tables that share a text ("ZMODEM") share its id.
int idOf(std::vector<std::string>& texts, std::string_view text) {
  // An empty text takes no id and no place in the list. The id of any other text is its position
  // there, which is also its number in the matcher, so the list may only grow at its end.
  if (text.empty()) return -1;
  const auto it = std::find(texts.begin(), texts.end(), text);
  if (it != texts.end()) return static_cast<int>(it - texts.begin());
  texts.emplace_back(text);
  return static_cast<int>(texts.size() - 1);
}

// An id of -1, given to an empty text, counts as not found.
bool has(const TextMatcher::Found& found, int id) {
  return id >= 0 && found.test(static_cast<std::size_t>(id));
}

// Every text the tables give the matcher, in no particular order, repeats and empty ones
// included: enough to know at compile time that the matcher can take them.
constexpr std::size_t kTableTextCount =
    2 * kSpeedTable.size() + kSpeedUnits.size() + kDayTable.size() + 24 + kEventTests.size() +
    2 * kProtocolTests.size() + kBulletinCount + 2 * kDoorCount + kHookCount;

constexpr std::array<TableText, kTableTextCount> tableTexts() {
  // A text longer than TableText's buffer, or more texts than kTableTextCount, would write past an
  // array and so stop the compilation. The count and these loops must be changed together.
  std::array<TableText, kTableTextCount> texts{};
  std::size_t n = 0;
  for (const SpeedRow& row : kSpeedTable) {
    for (const std::string_view text : row.texts) texts[n++] = TableText::of(text);
  }
  for (const std::string_view unit : kSpeedUnits) texts[n++] = TableText::of(unit);
  for (const DayRow& row : kDayTable) texts[n++] = TableText::of(row.text);
  for (int hour = 0; hour < 24; ++hour) texts[n++] = hourText(hour);
  for (const EventRow& row : kEventTests) texts[n++] = TableText::of(row.text);
  for (const ProtocolRow& row : kProtocolTests) {
    texts[n++] = TableText::of(row.uploadText);
    texts[n++] = TableText::of(row.downloadText);
  }
  for (int bulletin = 1; bulletin <= kBulletinCount; ++bulletin)
    texts[n++] = bulletinReadText(bulletin);
  for (int door = 1; door <= kDoorCount; ++door) {
    texts[n++] = doorBatchText(door);
    texts[n++] = doorNumberText(door);
  }
  for (const std::string_view text : kHookTexts) texts[n++] = TableText::of(text);
  return texts;
}

// At least as large as the matcher's automaton for these texts: a state for each distinct
// prefix (counted over the sorted texts), a class for each distinct byte and two more.
struct AutomatonBound {
  std::size_t states = 1;   // the start
  std::size_t classes = 2;  // bytes in no text, and the line end
  bool lineEndInText = false;
};

// Takes its own copy because it sorts it. Once sorted, the longest beginning a text shares with
// any earlier one is the one it shares with its direct predecessor, so a single comparison finds
// the new states.
constexpr AutomatonBound automatonBound(std::array<TableText, kTableTextCount> texts) {
  std::sort(texts.begin(), texts.end(),
            [](const TableText& a, const TableText& b) { return a.view() < b.view(); });
  AutomatonBound bound;
  std::string_view previous;
  std::array<bool, 256> seen{};
  for (const TableText& entry : texts) {
    const std::string_view text = entry.view();
    std::size_t shared = 0;
    while (shared < text.size() && shared < previous.size() && text[shared] == previous[shared]) {
      ++shared;
    }
    // "1200 BPS" follows "1200 BAUD" and shares "1200 B" with it, so it adds 2 states, for "P" and
    // "S". A repeated text such as "ZMODEM" adds none, nor does an empty one.
    bound.states += text.size() - shared;
    previous = text;
    for (const char c : text) {
      bound.lineEndInText = bound.lineEndInText || c == '\r';
      bool& known = seen[static_cast<unsigned char>(c)];
      if (!known) ++bound.classes;
      known = true;
    }
  }
  return bound;
}

constexpr AutomatonBound kTablesAutomaton = automatonBound(tableTexts());
// Repeats and empty texts are counted here too, so this is stricter than the number of ids really
// given out.
static_assert(kTableTextCount <= TextMatcher::kMaxTexts,
              "the tables hold more texts than the matcher tells apart");
static_assert(!kTablesAutomaton.lineEndInText, "a text of the tables holds a carriage return");
// The texts every line is tested for get the first ids (compileTables): they must stay below 64.
constexpr std::size_t firstWordIds() {
  // The tables fill the word exactly: 16 events, 7 days, 24 hours and 17 speed texts make 64. One
  // more distinct text in any of them stops the compilation.
  std::size_t nonEmpty = kEventTests.size() + kDayTable.size() + 24;
  for (const SpeedRow& row : kSpeedTable)
    for (const std::string_view text : row.texts) nonEmpty += text.empty() ? 0u : 1u;
  return nonEmpty;
}
static_assert(firstWordIds() <= 64,
              "the event, speed, day and hour texts no longer fit one word of the found set");
// Rows are kept as bits of a 32-bit word, so row 31 is the last that can be shifted into place.
static_assert(kSpeedTable.size() <= 32 && kDayTable.size() <= 32 && kEventTests.size() <= 32,
              "a table has more rows than its row bits hold");
static_assert(TextMatcher::rowsFit(kTablesAutomaton.states, kTablesAutomaton.classes),
              "the tables' texts make more states than the matcher's rows can number");

}  // namespace

// Assigns the ids first, then derives the sets and reverse lookups from them. The first four loops
// take ids 0 to 63: events 0 to 15, speeds 16 to 32, days 33 to 39, hours 40 to 63. Moving another
// table's loop ahead of them would push some of these past the first word, where the shift in
// inFirstWord is no longer valid.
LineClassifier::TextIds LineClassifier::compileTables() {
  TextIds ids;
  auto id = [&](std::string_view text) { return idOf(ids.texts, text); };
  auto mark = [](TextMatcher::Found& set, int textId) {
    if (textId >= 0) set.set(static_cast<std::size_t>(textId));
  };
  // The texts every line is tested for first, so that their ids are below 64 (firstWordIds).
  for (std::size_t i = 0; i < kEventTests.size(); ++i) ids.event[i] = id(kEventTests[i].text);
  for (std::size_t i = 0; i < kSpeedTable.size(); ++i) {
    ids.speed[i] = {id(kSpeedTable[i].texts[0]), id(kSpeedTable[i].texts[1])};
  }
  for (std::size_t i = 0; i < kDayTable.size(); ++i) ids.day[i] = id(kDayTable[i].text);
  for (std::size_t h = 0; h < ids.hour.size(); ++h)
    ids.hour[h] = id(hourText(static_cast<int>(h)).view());
  // The units are the first texts past the first word, with ids 64 and 65, so they are tested
  // through a found set and not through the row tables.
  for (const std::string_view unit : kSpeedUnits) mark(ids.speedUnits, id(unit));
  for (std::size_t i = 0; i < kProtocolTests.size(); ++i) {
    ids.upload[i] = id(kProtocolTests[i].uploadText);
    ids.download[i] = id(kProtocolTests[i].downloadText);
  }
  // Bulletins and doors are numbered from 1.
  for (std::size_t n = 0; n < ids.bulletin.size(); ++n) {
    ids.bulletin[n] = id(bulletinReadText(static_cast<int>(n) + 1).view());
  }
  for (std::size_t n = 0; n < ids.door.size(); ++n) {
    const int door = static_cast<int>(n) + 1;
    // The blank ending the second text keeps "* DOOR #: 1 " from being found in "* DOOR #: 12 ".
    ids.door[n] = {id(doorBatchText(door).view()), id(doorNumberText(door).view())};
  }
  for (std::size_t k = 0; k < ids.hook.size(); ++k) ids.hook[k] = id(kHookTexts[k]);
  auto number = [&](TextMatcher::Found& set, std::array<std::int8_t, TextMatcher::kMaxTexts>& of,
                    int textId, std::size_t index) {
    mark(set, textId);
    if (textId >= 0) of[static_cast<std::size_t>(textId)] = static_cast<std::int8_t>(index);
  };
  // Zero is a real index, that of the first bulletin, door or hook, so the lookups must be filled
  // with -1 before any text is numbered.
  ids.bulletinOf.fill(-1);
  ids.doorOf.fill(-1);
  ids.hookOf.fill(-1);
  // Each text of the first word: its table, and its rows there as bits.
  auto inFirstWord = [](std::uint64_t& texts, std::array<std::uint32_t, 64>& rowsOf, int textId,
                        std::size_t row) {
    if (textId < 0) return;
    const auto bit = static_cast<std::size_t>(textId);
    texts |= std::uint64_t{1} << bit;
    // Or-ing keeps every row when two rows of one table share a text.
    rowsOf[bit] |= std::uint32_t{1} << row;
  };
  TextIds::FirstWord& first = ids.first;
  for (std::size_t i = 0; i < ids.speed.size(); ++i) {
    mark(ids.speedTexts, ids.speed[i][0]);
    mark(ids.speedTexts, ids.speed[i][1]);
    inFirstWord(first.speedTexts, first.speedRows, ids.speed[i][0], i);
    inFirstWord(first.speedTexts, first.speedRows, ids.speed[i][1], i);
  }
  for (std::size_t i = 0; i < ids.day.size(); ++i)
    inFirstWord(first.dayTexts, first.dayRows, ids.day[i], i);
  for (std::size_t h = 0; h < ids.hour.size(); ++h)
    inFirstWord(first.hourTexts, first.hourRows, ids.hour[h], h);
  for (std::size_t i = 0; i < ids.event.size(); ++i)
    inFirstWord(first.eventTexts, first.eventRows, ids.event[i], i);
  for (std::size_t n = 0; n < ids.bulletin.size(); ++n) {
    number(ids.bulletinTexts, ids.bulletinOf, ids.bulletin[n], n);
  }
  for (std::size_t n = 0; n < ids.door.size(); ++n) {
    // Both texts of a door lead to the same index, which is how walkDoors recognises a door it has
    // already counted.
    number(ids.doorTexts, ids.doorOf, ids.door[n][0], n);
    number(ids.doorTexts, ids.doorOf, ids.door[n][1], n);
  }
  for (std::size_t k = 0; k < ids.hook.size(); ++k)
    number(ids.hookTexts, ids.hookOf, ids.hook[k], k);
  // This set is the key under which ClassificationCache keeps plans, so it must hold every text
  // walkEvents and its follow-ups read; one left out would let lines with different events share a
  // plan. Days and hours stay out, so lines differing only in their time share one.
  for (const int event : ids.event) mark(ids.eventDeciding, event);
  for (std::size_t i = 0; i < kProtocolTests.size(); ++i) {
    mark(ids.eventDeciding, ids.upload[i]);
    mark(ids.eventDeciding, ids.download[i]);
  }
  ids.eventDeciding |= ids.bulletinTexts;
  ids.eventDeciding |= ids.doorTexts;
  ids.eventDeciding |= ids.hookTexts;
  return ids;
}

// The matcher is built from ids_.texts, so ids_ must stay declared before matcher_.
LineClassifier::LineClassifier() : ids_(compileTables()), matcher_(ids_.texts) {}

// The rows of one table whose texts are among `found`, as bits: the first row is the lowest.
static std::uint32_t rowsFound(std::uint64_t found, const std::array<std::uint32_t, 64>& rowsOf) {
  // Each pass takes the lowest bit left and then clears it, so the cost follows the texts found
  // and not the table's length. "300 BPS" has id 18 and stands in speed row 1, giving rows = 2,
  // whose lowest bit is row 1 again.
  std::uint32_t rows = 0;
  for (; found != 0; found &= found - 1)
    rows |= rowsOf[static_cast<std::size_t>(std::countr_zero(found))];
  return rows;
}

namespace {

// The steps of counting a line, taken on a record at once.
struct RecordSteps {
  StatsRecord& record;
  template <class Pick>
  void raise(Pick pick) {
    increment(pick(record));
  }
  template <class Pick>
  void lower(Pick pick) {
    decrement(pick(record));
  }
  void setOtherUp() { setOtherUpOf(record); }
  void setOtherDown() { setOtherDownOf(record); }
};

// The same steps noted down as a plan, each counter by its place in the record; a plan that
// runs out of slots is left incomplete.
struct PlanSteps {
  explicit PlanSteps(EventPlan& made) : plan(made) {
    plan.places.fill(place(&StatsRecord::TotalLogons));  // moved by 0 where unused
  }
  EventPlan& plan;
  // Set once the walk has reached the matching OtherUp or OtherDown step; from then on note() must
  // correct for later moves.
  bool upSet = false, downSet = false;
  template <class Pick>
  void raise(Pick pick) {
    note(placeOf(pick), 1);
  }
  template <class Pick>
  void lower(Pick pick) {
    note(placeOf(pick), -1);
  }
  void setOtherUp() { plan.setsOtherUp = upSet = true; }
  void setOtherDown() { plan.setsOtherDown = downSet = true; }

  template <class Pick>
  static std::uint16_t placeOf(Pick pick) {
    // Only addresses within the probe are used, never its values. The distance is divided by the
    // size of a Counter, and EventPlan::applyTo multiplies it back.
    static StatsRecord probe;
    const auto bytes = reinterpret_cast<const unsigned char*>(&pick(probe)) -
                       reinterpret_cast<const unsigned char*>(&probe);
    return static_cast<std::uint16_t>(static_cast<std::size_t>(bytes) / sizeof(Counter));
  }
  static void correct(Counter& correction, std::uint16_t at, Counter delta, CounterField total,
                      CounterField ProtocolRow::*protocol) {
    // A plan computes OtherUp from the final counters, so later moves are undone here. Take
    // UploadsTotal 10 and ZmodemUp 4, the other protocols 0, and a line with "UPLOADED", "ZMODEM"
    // and "UPLOAD FAILURE". Step by step, OtherUp becomes 11 - 5 = 6, then the total drops back to
    // 10. The plan gets 10 - 5 = 5 and adds the correction of 1, again 6. A protocol counter is
    // subtracted in OtherUp, hence the opposite sign.
    if (at == place(total)) correction = wrappingSubtract(correction, delta);
    for (const ProtocolRow& row : kProtocolTests)
      if (at == place(row.*protocol)) correction = wrappingAdd(correction, delta);
  }
  static std::uint16_t place(Counter StatsRecord::*field) {
    return placeOf([field](StatsRecord& r) -> Counter& { return r.*field; });
  }
  void note(std::uint16_t at, Counter delta) {
    // A counter moved after OtherUp (OtherDown) was set moves the totals it was set from.
    if (upSet)
      correct(plan.otherUpCorrection, at, delta, &StatsRecord::UploadsTotal, &ProtocolRow::upload);
    if (downSet)
      correct(plan.otherDownCorrection, at, delta, &StatsRecord::DownloadsTotal,
              &ProtocolRow::download);
    // A line naming five doors reaches this at its fifth step. The plan then holds only part of
    // the line and must not be applied; the caller checks `complete` and uses countEvents.
    if (plan.used == EventPlan::kSlots) {
      plan.complete = false;
      return;
    }
    // One counter may take two slots, as UploadsTotal does when raised and then lowered; applyTo
    // adds them one after the other, so they still sum correctly.
    plan.places[plan.used] = at;
    plan.deltas[plan.used] = delta;
    ++plan.used;
  }
};

}  // namespace

// Transfers by any other protocol: what the total leaves over after the five known ones.
static Counter otherThan(Counter total, std::initializer_list<Counter> known) {
  Counter rest = total;
  for (Counter part : known) rest = wrappingSubtract(rest, part);
  return rest;
}

void setOtherUpOf(StatsRecord& r) {
  // Overwritten from the running totals, not moved by one, so the result depends on when this is
  // called. A failure that lowers the total afterwards leaves OtherUp as it was until the next
  // upload line.
  r.OtherUp =
      otherThan(r.UploadsTotal, {r.XmodemUp, r.ZmodemUp, r.YmodemUp, r.KermitUp, r.AsciiUp});
}

void setOtherDownOf(StatsRecord& r) {
  r.OtherDown = otherThan(r.DownloadsTotal,
                          {r.XmodemDown, r.ZmodemDown, r.YmodemDown, r.KermitDown, r.AsciiDown});
}

void EventPlan::applyOtherUp(StatsRecord& record) const {
  // Must run after the plan's slots have been applied, as applyTo does, because the correction
  // assumes final totals.
  setOtherUpOf(record);
  record.OtherUp = wrappingAdd(record.OtherUp, otherUpCorrection);
}

void EventPlan::applyOtherDown(StatsRecord& record) const {
  setOtherDownOf(record);
  record.OtherDown = wrappingAdd(record.OtherDown, otherDownCorrection);
}

bool LineClassifier::countLogon(std::uint64_t firstWord, StatsRecord& record) const {
  const TextIds::FirstWord& first = ids_.first;
  // The speed alone decides: with no speed text the record stays untouched and false is returned,
  // while a missing day or hour merely leaves that counter alone.
  const std::uint32_t speeds = rowsFound(firstWord & first.speedTexts, first.speedRows);
  if (speeds == 0) return false;
  increment(record.*kSpeedTable[static_cast<std::size_t>(std::countr_zero(speeds))].counter);
  increment(record.TotalLogons);
  // The row gives only the order of testing; the index comes from the row's day. Hours need no
  // such field, since row h was made from hourText(h): "09:" and "14:" on one line count under
  // hour 9.
  if (const std::uint32_t days = rowsFound(firstWord & first.dayTexts, first.dayRows); days != 0)
    increment(record.CallsByDay[kDayTable[static_cast<std::size_t>(std::countr_zero(days))].day]);
  if (const std::uint32_t hours = rowsFound(firstWord & first.hourTexts, first.hourRows);
      hours != 0)
    increment(record.CallsByHour[static_cast<std::size_t>(std::countr_zero(hours))]);
  return true;
}

LineKind LineClassifier::count(const TextMatcher::Found& found, StatsRecord& record) const {
  // A log-on ends here, so event texts on the same line are not counted.
  if (countLogon(found.word(0), record)) return LineKind::Logon;
  RecordSteps steps{record};
  walkEvents(found, steps);
  return LineKind::Event;
}

void LineClassifier::countEvents(const TextMatcher::Found& found, StatsRecord& record) const {
  // Does not test for a log-on; the caller must have ruled that out. The full found set and its
  // part within eventTexts() give the same result.
  RecordSteps steps{record};
  walkEvents(found, steps);
}

EventPlan LineClassifier::planEvents(const TextMatcher::Found& found) const {
  EventPlan plan;
  PlanSteps steps(plan);
  walkEvents(found, steps);
  return plan;
}

// The rows whose text was found, in table order, each with its counters and the tests it leads to.
template <class Steps>
void LineClassifier::walkEvents(const TextMatcher::Found& found, Steps& steps) const {
  const TextIds::FirstWord& first = ids_.first;
  // Lowest bit first means table order, and that order matters: "UPLOADED" sets OtherUp before the
  // "UPLOAD FAILURE" row lowers the total.
  for (std::uint32_t rows = rowsFound(found.word(0) & first.eventTexts, first.eventRows); rows != 0;
       rows &= rows - 1) {
    const EventRow& test = kEventTests[static_cast<std::size_t>(std::countr_zero(rows))];
    // The bulletin, door and menu-hook rows have null counters and act only through their
    // follow-up.
    if (test.raised) steps.raise([&test](StatsRecord& r) -> Counter& { return r.*test.raised; });
    if (test.lowered) steps.lower([&test](StatsRecord& r) -> Counter& { return r.*test.lowered; });
    switch (test.then) {
      case FollowUp::None: break;
      case FollowUp::UploadProtocols:
        walkProtocols(found, ids_.upload, true, steps);
        break;
      case FollowUp::DownloadProtocols:
        walkProtocols(found, ids_.download, false, steps);
        break;
      // The texts tested by this and the next two follow-ups all contain their row's own text, so
      // none is missed by waiting for the row. "BULLETIN" without a numbered text counts nothing.
      case FollowUp::BulletinTests:
        walkBulletins(found, steps);
        break;
      case FollowUp::DoorTests:
        walkDoors(found, steps);
        break;
      case FollowUp::HookTests:
        walkHooks(found, steps);
        break;
    }
  }
}

LineKind LineClassifier::countLine(std::string_view line, StatsRecord& record) const {
  TextMatcher::Scan scan = newScan();
  scan.feed(line);
  return count(scan.found(), record);
}

// The protocols found of one direction, then OtherUp (OtherDown) from the totals.
template <class Steps>
void LineClassifier::walkProtocols(const TextMatcher::Found& found,
                                   const std::array<int, kProtocolTests.size()>& ids, bool up,
                                   Steps& steps) const {
  for (std::size_t i = 0; i < kProtocolTests.size(); ++i) {
    // Several protocols on one line are each counted.
    if (!has(found, ids[i])) continue;
    const ProtocolRow& row = kProtocolTests[i];
    steps.raise(
        [&row, up](StatsRecord& r) -> Counter& { return r.*(up ? row.upload : row.download); });
  }
  // Must follow both the loop and the raising of the total in walkEvents. An upload naming none of
  // the five takes UploadsTotal from 10 to 11; with the five summing to 4, OtherUp goes from 6 to
  // 7.
  if (up) {
    steps.setOtherUp();
  } else {
    steps.setOtherDown();
  }
}

// Each bulletin, door and hook has its own texts; only those found are visited.
template <class Steps>
void LineClassifier::walkBulletins(const TextMatcher::Found& found, Steps& steps) const {
  (found & ids_.bulletinTexts).forEach([&](std::size_t id) {
    // Masking with bulletinTexts ensures the lookup is not -1. "BULLETIN #7 READ" gives index 6.
    const auto n = static_cast<std::size_t>(ids_.bulletinOf[id]);
    steps.raise([n](StatsRecord& r) -> Counter& { return r.BulletinReads[n]; });
  });
}

template <class Steps>
void LineClassifier::walkDoors(const TextMatcher::Found& found, Steps& steps) const {
  // One bit per door in `counted`, so 64 doors is the limit.
  static_assert(kDoorCount <= 64);
  std::uint64_t counted = 0;  // a door named by both of its texts counts once
  (found & ids_.doorTexts).forEach([&](std::size_t id) {
    const auto door = static_cast<unsigned>(ids_.doorOf[id]);
    // Leaves only this call, and the walk goes on to the next text. With "DOOR3.BAT" and "* DOOR
    // #: 3 " on one line, the first sets bit 2 and the second stops here.
    if ((counted >> door) & 1) return;
    counted |= std::uint64_t{1} << door;
    steps.raise([door](StatsRecord& r) -> Counter& { return r.DoorUses[door]; });
  });
}

template <class Steps>
void LineClassifier::walkHooks(const TextMatcher::Found& found, Steps& steps) const {
  (found & ids_.hookTexts).forEach([&](std::size_t id) {
    // The index is the text's place in kHookTexts, so that table must keep the order of HookUses.
    const auto n = static_cast<std::size_t>(ids_.hookOf[id]);
    steps.raise([n](StatsRecord& r) -> Counter& { return r.HookUses[n]; });
  });
}

}  // namespace tallyx
