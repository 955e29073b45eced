// A run of TALLYX stopped dead at each of its disk operations, and finished by the next run:
// the history holds one entry for the stretch, never none and never two, and what it says
// the run added is what the record gained, the lines the board wrote in between included.
#include "reporter/run.h"
#include "store/history_file.h"
#include "store/stats_file.h"
#include "tests/faults/fault_injection.h"

namespace tallyx::faults {
namespace {

using testkit::Stopped;

ExitStatus countTheLog(Disk& disk) {
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  return reporter::runReporter("ACTIVITY.LOG", console, disk);
}

void stoppedAt(int n, bool torn) {
  FaultyDisk disk;
  disk.stopAt(n, torn);
  try {
    countTheLog(disk);
  } catch (const Stopped&) {
  }
}

RecordBytes recordOf(const std::string& file) {
  RecordBytes bytes{};
  std::copy_n(file.begin(), std::min(file.size(), bytes.size()), bytes.begin());
  return bytes;
}

const std::string kBoardsNextLine = "20:15 JOHN SMITH LOGGED ON AT 9600 BAUD  FRI, 12-16-94\r\n";

// Each stop, with and without a history there already, and with the board writing a line
// between the stopped run and the next.
// The log and record of the fault runs, and a night's entry in front when asked for.
std::size_t prepare(bool earlierEntry) {
  writeFile("ACTIVITY.LOG", kLog);
  writeFile("Tallyx.dat", recordWithTail());
  if (!earlierEntry) return 0;
  HistoryEntry night;
  night.date = "12-15-1994";
  night.time = "23:00";
  night.logPath = "ACTIVITY.LOG";
  night.changes.assign(historyCounters().size(), 0);
  appendToHistory(systemDisk(), {night, 0, LastEntry::Kept, {}});
  return 1;
}

std::vector<std::string> operationsOfACleanRun(bool earlierEntry) {
  TempDir dir;
  prepare(earlierEntry);
  FaultyDisk disk;
  EXPECT_EQ(countTheLog(disk), ExitStatus::Done);
  return disk.history();
}

// Each stop, with and without a history there already, and with the board writing a line
// between the stopped run and the next.
TEST(HistoryOfAStoppedRun, HasOneEntryForItsStretchWhereverItStopped) {
  int tried = 0;
  for (const bool earlierEntry : {false, true}) {
    const std::vector<std::string> operations = operationsOfACleanRun(earlierEntry);
    const std::size_t journalRemoved = static_cast<std::size_t>(
        std::find(operations.begin(), operations.end(), "unlink Tallyx.jnl") - operations.begin() +
        1);
    ASSERT_LE(journalRemoved, operations.size());
    SCOPED_TRACE(earlierEntry ? "behind an earlier entry" : "the history's first entry");
    tried += forEachStop(operations, [&](std::size_t n, bool torn) {
      TempDir dir;
      const std::size_t earlier = prepare(earlierEntry);
      const RecordBytes before = recordOf(recordWithTail());
      stoppedAt(static_cast<int>(n), torn);
      writeFile("ACTIVITY.LOG", readFile("ACTIVITY.LOG") + kBoardsNextLine);
      FaultyDisk clean;
      ASSERT_EQ(countTheLog(clean), ExitStatus::Done);

      const HistoryContents contents = decodeHistory(readFile(kHistoryName));
      EXPECT_FALSE(contents.damaged);
      EXPECT_EQ(contents.wholeEnd, readFile(kHistoryName).size());
      // Stopped before its journal was removed, the run is finished by the next one: one
      // entry for both. Stopped behind it, the run was done, and the next is a run of its
      // own, with an entry of its own.
      const std::size_t runs = n <= journalRemoved ? 1 : 2;
      ASSERT_EQ(contents.entries.size(), earlier + runs);
      std::vector<Counter> sum(historyCounters().size(), 0);
      for (std::size_t e = earlier; e < contents.entries.size(); ++e)
        for (std::size_t c = 0; c < sum.size(); ++c)
          sum[c] = wrappingAdd(sum[c], contents.entries[e].changes[c]);
      const std::vector<Counter> gained = counterChanges(before, recordOf(readFile("Tallyx.dat")));
      EXPECT_EQ(sum, gained);
      // TOM BAKER's log-on lies in front of the log's marker: only the board's next line.
      EXPECT_EQ(gained[0], 1);
    });
  }
  EXPECT_GT(tried, 200);
}

}  // namespace
}  // namespace tallyx::faults
