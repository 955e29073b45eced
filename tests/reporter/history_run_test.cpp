// The board's history as runs of TALLYX leave it: one entry a run that saved the record, a
// quiet run too, holding what the run added to every counter, so that the entries sum to
// what the record gained.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "reporter/run.h"
#include "store/history_file.h"
#include "store/stats_file.h"
#include "tests/support/random_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

RecordBytes recordOnDisk() {
  RecordBytes bytes{};
  const std::string file = readFile(kStatsFileName);
  std::copy_n(file.begin(), std::min(file.size(), bytes.size()), bytes.begin());
  return bytes;
}

std::vector<HistoryEntry> history() { return decodeHistory(readFile(kHistoryName)).entries; }

ExitStatus countAt(const std::string& date, const std::string& time, CountSettings settings,
                   std::vector<std::string>* said = nullptr) {
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  clock.date = date;
  clock.time = time;
  Console console{screen, display, clock};
  return runReporter("ACTIVITY.LOG", console, systemDisk(), settings, [&](const std::string& line) {
    if (said != nullptr) said->push_back(line);
  });
}

// Nights of random logs, some quiet: an entry for each, with the marker's date and time and
// the lines the run counted, and every counter's changes summed over the entries equal to
// what the record gained, counter by counter.
TEST(HistoryOfRuns, SumsCounterByCounterToWhatTheRecordGained) {
  std::mt19937 random(28);
  for (const CountSettings& settings :
       {CountSettings{Pacing::unpaced(), 1}, CountSettings{Pacing::unpaced(), 3}}) {
    TempDir dir;
    writeFile("ACTIVITY.LOG", "");
    const RecordBytes start = recordOnDisk();
    std::vector<Counter> sums(historyCounters().size(), 0);
    const int nights = 6;
    for (int night = 1; night <= nights; ++night) {
      const bool quiet = night % 3 == 0;
      std::string log = readFile("ACTIVITY.LOG");
      if (!quiet) log += test_logs::edgeLog(random, {}, 20000 + random() % 40000, false) + "\r\n";
      writeFile("ACTIVITY.LOG", log);
      const RecordBytes before = recordOnDisk();
      const std::string date = "12-1" + std::to_string(night) + "-1994";
      ASSERT_EQ(countAt(date, "23:0" + std::to_string(night) + ":30", settings), ExitStatus::Done);
      const std::vector<HistoryEntry> entries = history();
      ASSERT_EQ(entries.size(), static_cast<std::size_t>(night));
      const HistoryEntry& entry = entries.back();
      EXPECT_EQ(entry.kind, HistoryEntry::Kind::Run);
      EXPECT_EQ(entry.date, date);
      EXPECT_EQ(entry.time, "23:0" + std::to_string(night));
      EXPECT_EQ(entry.logPath, "ACTIVITY.LOG");
      // The first run counts its first separator too; a quiet night, the separator between
      // the last run's marker and its own, and its own first separator.
      if (quiet) {
        EXPECT_EQ(entry.lines, 2) << night;
        EXPECT_EQ(entry.changes, std::vector<Counter>(sums.size(), 0)) << night;
      }
      EXPECT_EQ(entry.changes, counterChanges(before, recordOnDisk())) << night;
      for (std::size_t c = 0; c < sums.size(); ++c)
        sums[c] = wrappingAdd(sums[c], entry.changes[c]);
    }
    EXPECT_EQ(sums, counterChanges(start, recordOnDisk()));
    EXPECT_NE(sums, std::vector<Counter>(sums.size(), 0));
  }
}

TEST(HistoryOfRuns, ADamagedHistoryIsSaidKeptAsideAndBegunAnewWithoutStoppingTheCount) {
  TempDir dir;
  writeFile("ACTIVITY.LOG",
            "18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n");
  writeFile(kHistoryName, "TLYXHST1 and then no entry at all, but more than a torn end");
  writeFile(kStatsFileName, "");  // a record there, so that the history's line is the one said
  std::vector<std::string> said;
  ASSERT_EQ(countAt("12-16-1994", "23:00:00", CountSettings{}, &said), ExitStatus::Done);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0],
            "Tallyx.hst is damaged (an entry in it does not read): kept aside as "
            "Tallyx.hst.damaged; a new history begins");
  EXPECT_EQ(readFile("Tallyx.hst.damaged"),
            "TLYXHST1 and then no entry at all, but more than a torn end");
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].changes[0], 1);  // TotalLogons
  EXPECT_EQ(readFile(kStatsFileName).size(), kRecordSize);
}

}  // namespace
}  // namespace tallyx::reporter
