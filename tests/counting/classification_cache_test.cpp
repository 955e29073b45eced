#include "counting/classification_cache.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tallyx {
namespace {

TextMatcher::Found textsOf(const LineClassifier& classifier, const std::string& line) {
  TextMatcher::Scan scan = classifier.newScan();
  scan.feed(line);
  return scan.found();
}

// A line's plan keeps the order of its steps: OtherUp is set at the upload, before the
// failure on the same line lowers the total (1 upload, then 1 - 1; OtherUp 1 - 1 Zmodem = 0,
// where setting it last would give 0 - 1), and a second line with the same texts counts the
// same again from the plan worked out for the first.
TEST(ClassificationCache, KeepsTheOrderOfALinesSteps) {
  const LineClassifier classifier;
  ClassificationCache cache;
  StatsRecord record;
  const TextMatcher::Found found =
      textsOf(classifier, "UPLOADED A.ZIP BY ZMODEM, THEN UPLOAD FAILURE B.ZIP");
  EXPECT_EQ(cache.count(classifier, found, record), LineKind::Event);
  EXPECT_EQ(record.UploadsTotal, 0);
  EXPECT_EQ(record.UploadFailures, 1);
  EXPECT_EQ(record.ZmodemUp, 1);
  EXPECT_EQ(record.OtherUp, 0);
  cache.count(classifier, found, record);
  EXPECT_EQ(record.UploadsTotal, 0);
  EXPECT_EQ(record.UploadFailures, 2);
  EXPECT_EQ(record.ZmodemUp, 2);
  EXPECT_EQ(record.OtherUp, -1);  // 1 upload at the second line's upload, 2 by Zmodem
}

// Line after line, in a random order that brings each set of texts back many times and
// makes sets share a slot, the cache leaves the record that counting each line afresh
// leaves: every kind of step, lines of more steps than a plan holds, log-ons at every day
// and hour, from a record whose counters are about to wrap.
TEST(ClassificationCache, CountsAsTheClassifierDoesLineByLine) {
  const LineClassifier classifier;
  std::vector<std::string> lines = {
      "18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94",
      "LOGGED ON LOCALLY AT 9600 BAUD SAT, 23: 08:",
      "28800 BAUD, NO ROW",
      "18:13 BULLETIN #3 READ and BULLETIN #40 READ",
      "19:05 * DOOR #: 5 STARPORT TRADER and DOOR5.BAT",
      "DOOR1.BAT DOOR2.BAT DOOR3.BAT DOOR4.BAT DOOR6.BAT DOOR7.BAT DOOR8.BAT DOOR9.BAT",
      "upload failure",
      "DOWNLOAD FAILURE, DOWNLOADED X BY KERMIT",
      "Uploaded X.ZIP using 1k-xmodem",
      "DOWNLOADED Y.ZIP BY ZMODEM XMODEM YMODEM KERMIT ASCII",
      "UPLOADED Z.ZIP BY ZMODEM XMODEM YMODEM KERMIT ASCII ACTIVITY. SYSOP PAGED",
      " NORMALLY DROPPING CARRIER EXCEEDED THEIR TIME ACTIVITY. FORCED ILLEGAL DROPDOS.BAT",
      "* MENU HOOK (MAIN1.BAT) * MENU HOOK (SYSOP2.BAT)",
      "NEWSLETTER FILE READ",
      "RETURNED FROM DOOR",
      "nothing at all",
  };
  for (int hour = 0; hour < 24; ++hour) {
    lines.push_back(std::to_string(hour / 10) + std::to_string(hour % 10) +
                    ":00 ED LOGGED ON AT 1200 BPS" + (hour % 2 ? " MON," : " THU,"));
    lines.push_back(std::to_string(hour) + ": DOOR" + std::to_string(hour + 10) + ".BAT");
  }
  StatsRecord reference;
  reference.UploadsTotal = std::numeric_limits<Counter>::max();
  reference.DownloadsTotal = std::numeric_limits<Counter>::min();
  reference.DoorUses[4] = std::numeric_limits<Counter>::max();
  reference.TotalLogons = -1;
  StatsRecord cached = reference;
  ClassificationCache cache;
  std::mt19937 random(27);
  for (int n = 0; n < 20000; ++n) {
    const std::string& line = lines[random() % lines.size()];
    const TextMatcher::Found found = textsOf(classifier, line);
    ASSERT_EQ(cache.count(classifier, found, cached), classifier.count(found, reference)) << line;
    ASSERT_EQ(cached, reference) << "after line " << n << ": " << line;
  }
}

}  // namespace
}  // namespace tallyx
