// A power cut at each disk operation of a run in turn: what the disk held for certain comes
// back (tests/support/power_cut.h), then the next run. Every log-on is counted once: the
// order of the flushes, not their number, is what this holds the run to.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "record/journal.h"
#include "reporter/run.h"
#include "tests/faults/fault_injection.h"
#ifdef __linux__
#include "tests/support/power_cut.h"
#endif

namespace tallyx::faults {
namespace {

using testkit::Stopped;

std::string logons(int firstHour, int lastHour) {
  std::string lines;
  for (int hour = firstHour; hour <= lastHour; ++hour) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "%02d:30 CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n", hour,
                  hour);
    lines += line;
  }
  return lines;
}

ExitStatus runOn(FaultyDisk& disk) {
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  try {
    return reporter::runReporter("ACTIVITY.LOG", console, disk);
  } catch (const Stopped&) {
    return ExitStatus{-1};
  }
}

// Hours 1 to 5 counted by a run before, hours 6 to 8 written since: the run that the power
// cut stops counts those three.
[[maybe_unused]] void lastNightsRun() {  // where the power cut can be modelled
  writeFile("ACTIVITY.LOG", logons(1, 5));
  FaultyDisk disk;
  ASSERT_EQ(runOn(disk), ExitStatus::Done);
  std::ofstream("ACTIVITY.LOG", std::ios::binary | std::ios::app) << logons(6, 8);
}

TEST(PowerCut, AtAnyOperationOfARunEveryLogOnIsCountedOnceByTheNext) {
#ifndef __linux__
  GTEST_SKIP() << "the power cut reads open files through /proc/self/fd";
#else
  int operations = 0;
  {
    TempDir dir;
    lastNightsRun();
    FaultyDisk disk;
    ASSERT_EQ(runOn(disk), ExitStatus::Done);
    operations = disk.operations();
  }
  ASSERT_GT(operations, 50);
  for (int n = 1; n <= operations + 1; ++n) {
    SCOPED_TRACE("power cut at operation " + std::to_string(n));
    TempDir dir;
    lastNightsRun();
    {
      FaultyDisk disk;
      testkit::PowerCut cut(disk, n);
      runOn(disk);
    }
    FaultyDisk disk;
    ASSERT_EQ(runOn(disk), ExitStatus::Done);
    EXPECT_FALSE(std::filesystem::exists(kJournalName));
    RecordBytes bytes{};
    const std::string file = readFile("Tallyx.dat");
    std::copy_n(file.begin(), std::min(file.size(), kRecordSize), bytes.begin());
    const StatsRecord record = decode(bytes);
    for (std::size_t hour = 1; hour <= 8; ++hour)
      EXPECT_EQ(record.CallsByHour[hour], 1) << "hour " << hour;
    EXPECT_EQ(record.TotalLogons, 8);
  }
#endif
}

}  // namespace
}  // namespace tallyx::faults
