/*
 * Turns the set of table texts found in one log line into changes of the statistics record. At
 * construction the tables' texts are gathered into one list without repeats, each table row keeps
 * the ids of its texts, and the matcher is built from that list; from then on a line is known only
 * by the ids its scan found. A line holding a speed text is counted as a log-on and nothing else.
 * Other lines go through the event rows, which may lead on to the protocol, bulletin, door or hook
 * tests.
 */
#include "line_classifier.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tallyx {
namespace {

// Gives each distinct text one id; tables that share a text ("ZMODEM") share its id.
int idOf(std::vector<std::string>& texts, std::string_view text) {
  // An empty text gets -1 and never enters the list, so has() answers false for it on every line.
  if (text.empty()) return -1;
  const auto it = std::find(texts.begin(), texts.end(), text);
  if (it != texts.end()) return static_cast<int>(it - texts.begin());
  // The id is the text's place in the list: "A", "B", "A" given to an empty list yield 0, 1, 0.
  texts.emplace_back(text);
  return static_cast<int>(texts.size() - 1);
}

bool has(const TextMatcher::Found& found, int id) {
  // The sign is tested first: as a size_t, -1 would be a position far outside the found set.
  return id >= 0 && found.test(static_cast<std::size_t>(id));
}

}  // namespace

LineClassifier::TextIds LineClassifier::compileTables() {
  TextIds ids;
  auto id = [&](std::string_view text) { return idOf(ids.texts, text); };
  for (std::size_t i = 0; i < kSpeedTable.size(); ++i) {
    ids.speed[i] = {id(kSpeedTable[i].texts[0]), id(kSpeedTable[i].texts[1])};
  }
  for (std::size_t i = 0; i < kDayTable.size(); ++i) ids.day[i] = id(kDayTable[i].text);
  for (int h = 0; h < 24; ++h) ids.hour[h] = id(hourText(h));
  for (std::size_t i = 0; i < kEventTests.size(); ++i) ids.event[i] = id(kEventTests[i].text);
  for (std::size_t i = 0; i < kProtocolTests.size(); ++i) {
    ids.upload[i] = id(kProtocolTests[i].uploadText);
    ids.download[i] = id(kProtocolTests[i].downloadText);
  }
  // Numbered from 1 but stored from 0: bulletin 1 has slot 0, which countBulletins pairs with
  // BulletinReads[0].
  for (int n = 1; n <= kBulletinCount; ++n) ids.bulletin[n - 1] = id(bulletinReadText(n));
  for (int n = 1; n <= kDoorCount; ++n) ids.door[n - 1] = {id(doorBatchText(n)), id(doorNumberText(n))};
  for (int k = 0; k < kHookCount; ++k) ids.hook[k] = id(kHookTexts[k]);
  auto mark = [](TextMatcher::Found& set, int textId) {
    if (textId >= 0) set.set(static_cast<std::size_t>(textId));
  };
  for (const int textId : ids.bulletin) mark(ids.bulletinTexts, textId);
  for (const auto& pair : ids.door) {
    mark(ids.doorTexts, pair[0]);
    mark(ids.doorTexts, pair[1]);
  }
  for (const int textId : ids.hook) mark(ids.hookTexts, textId);
  return ids;
}

// ids_ is declared in front of matcher_ and so is filled first; the other way round, the matcher
// would be built from a list not yet there.
LineClassifier::LineClassifier() : ids_(compileTables()), matcher_(ids_.texts) {}

LineKind LineClassifier::count(const TextMatcher::Found& found, StatsRecord& record) const {
  bool logon = false;
  // Stops at the first row with either text found, so a line matching two rows is one log-on, at
  // the earlier row's speed.
  for (std::size_t i = 0; i < kSpeedTable.size() && !logon; ++i) {
    if (has(found, ids_.speed[i][0]) || has(found, ids_.speed[i][1])) {
      increment(record.*kSpeedTable[i].counter);
      logon = true;
    }
  }
  if (logon) {
    increment(record.TotalLogons);
    // The first matching row alone counts; a log-on without a day text still raises the total.
    for (std::size_t i = 0; i < kDayTable.size(); ++i) {
      if (has(found, ids_.day[i])) {
        increment(record.CallsByDay[kDayTable[i].day]);
        break;
      }
    }
    for (int h = 0; h < 24; ++h) {
      if (has(found, ids_.hour[h])) {
        increment(record.CallsByHour[h]);
        break;
      }
    }
    return LineKind::Logon;
  }

  // No match ends this walk: a line changes the counters of every row whose text it holds.
  for (std::size_t i = 0; i < kEventTests.size(); ++i) {
    if (!has(found, ids_.event[i])) continue;
    const EventRow& test = kEventTests[i];
    if (test.raised) increment(record.*test.raised);
    if (test.lowered) decrement(record.*test.lowered);
    // Runs after the row's own counters have changed, so a total raised just above is already the
    // new one when the protocols are subtracted from it.
    switch (test.then) {
      case FollowUp::None: break;
      case FollowUp::UploadProtocols: countUploadProtocols(found, record); break;
      case FollowUp::DownloadProtocols: countDownloadProtocols(found, record); break;
      case FollowUp::BulletinTests: countBulletins(found, record); break;
      case FollowUp::DoorTests: countDoors(found, record); break;
      case FollowUp::HookTests: countHooks(found, record); break;
    }
  }
  return LineKind::Event;
}

LineKind LineClassifier::countLine(std::string_view line, StatsRecord& record) const {
  TextMatcher::Scan scan = newScan();
  scan.feed(line);
  return count(scan.found(), record);
}

// Transfers by any other protocol: what the total leaves over after the five known ones.
static Counter otherThan(Counter total, std::initializer_list<Counter> known) {
  Counter rest = total;
  for (Counter part : known) rest = wrappingSubtract(rest, part);
  return rest;
}

void LineClassifier::countUploadProtocols(const TextMatcher::Found& found, StatsRecord& r) const {
  for (std::size_t i = 0; i < kProtocolTests.size(); ++i) {
    if (has(found, ids_.upload[i])) increment(r.*kProtocolTests[i].upload);
  }
  // Derived afresh, not incremented: if the total went from 10 to 11 and the five known ones still
  // add up to 8, this goes from 2 to 3.
  r.OtherUp = otherThan(r.UploadsTotal, {r.XmodemUp, r.ZmodemUp, r.YmodemUp, r.KermitUp, r.AsciiUp});
}

void LineClassifier::countDownloadProtocols(const TextMatcher::Found& found, StatsRecord& r) const {
  for (std::size_t i = 0; i < kProtocolTests.size(); ++i) {
    if (has(found, ids_.download[i])) increment(r.*kProtocolTests[i].download);
  }
  r.OtherDown = otherThan(
      r.DownloadsTotal, {r.XmodemDown, r.ZmodemDown, r.YmodemDown, r.KermitDown, r.AsciiDown});
}

void LineClassifier::countBulletins(const TextMatcher::Found& found, StatsRecord& record) const {
  if ((found & ids_.bulletinTexts).none()) return;
  for (int n = 0; n < kBulletinCount; ++n) {
    if (has(found, ids_.bulletin[n])) increment(record.BulletinReads[n]);
  }
}

void LineClassifier::countDoors(const TextMatcher::Found& found, StatsRecord& record) const {
  if ((found & ids_.doorTexts).none()) return;
  for (int n = 0; n < kDoorCount; ++n) {
    // Either text will do, and a line holding both is still one use.
    if (has(found, ids_.door[n][0]) || has(found, ids_.door[n][1])) increment(record.DoorUses[n]);
  }
}

void LineClassifier::countHooks(const TextMatcher::Found& found, StatsRecord& record) const {
  if ((found & ids_.hookTexts).none()) return;
  for (int k = 0; k < kHookCount; ++k) {
    if (has(found, ids_.hook[k])) increment(record.HookUses[k]);
  }
}

}  // namespace tallyx
