// A catch-up run (--no-pause) must leave what the paced run leaves: the same log, the same
// record, the same final screen; it only draws less often and spends no time waiting, but
// for the bounded wait (ten tenths of a second, 2 ticks each) that lets a board end the line
// the log ends in before the separator goes behind it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/disk.h"
#include "record/stats_record.h"
#include "reporter/run.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

using testkit::FakeClock;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

const std::string kSeparator = std::string(73, '=') + "\r\n";
const std::string kMarker = "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r\n";

struct Outcome {
  ExitStatus status;
  std::string log;
  std::string record;
  Screen screen;
  std::int64_t waits;
};

// One run in a fresh directory on `log`, over `record` when it is not empty.
Outcome runOn(const std::string& log, const std::string& record, Pacing pacing) {
  TempDir dir;
  writeFile("ACTIVITY.LOG", log);
  if (!record.empty()) writeFile("Tallyx.dat", record);
  Screen screen;
  NullDisplay display;
  FakeClock clock;
  Console console{screen, display, clock};
  const ExitStatus status = runReporter("ACTIVITY.LOG", console, systemDisk(), {pacing});
  return {status, readFile("ACTIVITY.LOG"), readFile("Tallyx.dat"), screen, clock.waits};
}

std::string recordWith(void (*set)(StatsRecord&)) {
  StatsRecord record;
  set(record);
  const RecordBytes bytes = encode(record);
  return std::string(bytes.data(), bytes.size());
}

// The cells that differ, as "row,column" texts.
std::vector<std::string> differences(const Screen& a, const Screen& b) {
  std::vector<std::string> cells;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (!(a.cell(row, column) == b.cell(row, column))) cells.push_back(std::to_string(row) + "," + std::to_string(column));
    }
  }
  return cells;
}

struct LogCase {
  const char* what;
  std::string log;
  std::string record;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.what; }

// The colours the run leaves for whatever writes next: those of a cell written now.
Cell colourLeft(Screen screen) {
  screen.writeAt(1, 1, "x");
  return screen.cell(1, 1);
}

class CatchUp : public ::testing::TestWithParam<LogCase> {};

TEST_P(CatchUp, LeavesWhatThePacedRunLeavesWithoutWaiting) {
  const LogCase& c = GetParam();
  const Outcome paced = runOn(c.log, c.record, Pacing::paced());
  const Outcome unpaced = runOn(c.log, c.record, Pacing::unpaced());
  EXPECT_EQ(unpaced.status, ExitStatus::Done);
  EXPECT_EQ(unpaced.log, paced.log);
  EXPECT_EQ(unpaced.record, paced.record);
  EXPECT_EQ(differences(unpaced.screen, paced.screen), std::vector<std::string>{});
  EXPECT_EQ(colourLeft(unpaced.screen), colourLeft(paced.screen));
  const bool endsInsideALine = !c.log.empty() && c.log.back() != '\n';
  EXPECT_EQ(unpaced.waits, endsInsideALine ? 10 * 2 : 0);
  EXPECT_GT(paced.waits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, CatchUp,
    ::testing::Values(
        LogCase{"log-ons then events",
                "Ann at 2400 BAUD Tue, 21:15\r\nAnn off NORMALLY\r\nUploaded A.ZIP Zmodem\r\n", ""},
        // The separator joins the last line: the run ends on a log-on, the event group was
        // last drawn lines before.
        LogCase{"ends on a log-on", "Ann off NORMALLY\r\nBob at 9600 BPS Sat, 03:10", ""},
        LogCase{
            "events between log-ons",
            "Ann at 1200 BAUD Mon, 08:00\r\nDownloaded B.ZIP Xmodem\r\nBob at 14400 BPS Sun, 23:59\r\n"
            "Bob paged SYSOP PAGED\r\nCyd LOCALLY Fri, 12:00\r\n",
            ""},
        LogCase{"resumes behind the last marker",
                "2400 BAUD Tue, 01:00\r\n" + kMarker + kSeparator + "300 BAUD Wed, 02:00\r\n", ""},
        LogCase{"only separators to count", kSeparator + kMarker + kSeparator, ""},
        LogCase{"a line longer than the reader's buffer last",
                "Ann at 2400 BAUD Thu, 10:10\r\n" + std::string(70000, 'x') + " DOWNLOADED Kermit",
                ""},
        LogCase{"running totals of earlier runs",
                "Ann at 38400 BPS Fri, 22:00\r\nAnn off DROPPING CARRIER\r\n",
                recordWith([](StatsRecord& r) {
                  r.TotalLogons = 41;
                  r.Logons38400 = 40;
                  r.LogoffDropped = 123456;
                  r.BulletinReads[4] = 7;
                  store(r.SetupDate, "01-01-1994");
                })}),
    [](const ::testing::TestParamInfo<LogCase>& generated) {
      std::string name;
      for (const char* p = generated.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Worked out by hand for the first case: the two groups and the last line as a paced run
// leaves them.
TEST(CatchUpScreen, ShowsBothGroupsAndTheLastLine) {
  const Outcome run = runOn("Ann at 2400 BAUD Tue, 21:15\r\nAnn off NORMALLY\r\n", "", Pacing::unpaced());
  EXPECT_EQ(run.screen.textAt(2, 36, 5), "    3");
  EXPECT_EQ(run.screen.textAt(2, 57, 6), "100.00");
  EXPECT_EQ(run.screen.textAt(3, 1, 79), std::string(73, '=') + std::string(6, ' '));
  EXPECT_EQ(run.screen.textAt(5, 23, 7), "      1");  // 2400
  EXPECT_EQ(run.screen.textAt(5, 71, 7), "      1");  // total
  EXPECT_EQ(run.screen.textAt(7, 43, 6), "     1");   // Tuesday
  EXPECT_EQ(run.screen.textAt(11, 55, 5), "    1");   // 21:00
  EXPECT_EQ(run.screen.textAt(14, 11, 6), "     1");  // normal log-off
  EXPECT_EQ(run.screen.cell(14, 16), (Cell{'1', kYellow, kRed}));
  EXPECT_EQ(run.log, "Ann at 2400 BAUD Tue, 21:15\r\nAnn off NORMALLY\r\n" + kSeparator + kMarker + kSeparator);
}

// A board that has written a line's text and not yet its line end, as a board may write
// them apart: it ends the line during the run's third wait. Both runs let it, and the
// separator goes on a line of its own behind the board's line.
class BoardEndingItsLine : public FakeClock {
 public:
  void waitForTickAfter(std::int64_t seen) override {
    FakeClock::waitForTickAfter(seen);
    if (waits == 3) writeFile("ACTIVITY.LOG", readFile("ACTIVITY.LOG") + "\r\n");
  }
};

TEST(CatchUpBesideABoard, LetsTheBoardEndTheLineItIsWriting) {
  const std::string text = "Ann off NORMALLY\r\nBob at 9600 BPS Sat, 03:10";
  for (Pacing pacing : {Pacing::paced(), Pacing::unpaced()}) {
    SCOPED_TRACE(pacing.pauses() ? "paced" : "--no-pause");
    TempDir dir;
    writeFile("ACTIVITY.LOG", text);
    Screen screen;
    NullDisplay display;
    BoardEndingItsLine clock;
    Console console{screen, display, clock};
    ASSERT_EQ(runReporter("ACTIVITY.LOG", console, systemDisk(), {pacing}), ExitStatus::Done);
    EXPECT_EQ(readFile("ACTIVITY.LOG"), text + "\r\n" + kSeparator + kMarker + kSeparator);
  }
}

// A clock whose tick moves on every `step` readings, and a display that notes the tick in
// which each screen is shown.
class SteppingClock : public FakeClock {
 public:
  explicit SteppingClock(std::int64_t step) : step_(step) {}
  std::int64_t ticks() override { return readings_++ / step_; }
  std::int64_t current() const { return readings_ / step_; }

 private:
  std::int64_t step_;
  std::int64_t readings_ = 0;
};

struct TickNotingDisplay : Display {
  explicit TickNotingDisplay(const SteppingClock& c) : clock(c) {}
  void present(const Screen&) override { shownIn.push_back(clock.current()); }
  void finish(const Screen&) override {}
  const SteppingClock& clock;
  std::vector<std::int64_t> shownIn;
};

TEST(CatchUpDisplay, ShowsTheCountingAtMostOnceATick) {
  std::string log;
  for (int i = 0; i < 5000; ++i) log += "Ann at 2400 BAUD Tue, 21:15\r\nAnn off NORMALLY\r\n";
  const struct {
    std::int64_t step;
    std::size_t fewest, most;  // screens shown before the end
  } cases[] = {
      {1, 100, 100000},       // a tick every reading: live, yet never twice in one tick
      {5, 10, 100000},
      {1'000'000'000, 0, 0},  // a clock that never ticks: nothing until the end
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Counted once before: this run counts its lines one by one behind the resume point (a
    // first run counts them in its first pass, on other threads; see below).
    writeFile("ACTIVITY.LOG", "Ann off NORMALLY\r\n");
    {
      FakeClock before;
      NullDisplay none;
      Screen screen;
      Console console{screen, none, before};
      ASSERT_EQ(runReporter("ACTIVITY.LOG", console, systemDisk(), {Pacing::unpaced()}),
                ExitStatus::Done);
    }
    writeFile("ACTIVITY.LOG", readFile("ACTIVITY.LOG") + log);
    SteppingClock clock(c.step);
    TickNotingDisplay display(clock);
    Screen screen;
    Console console{screen, display, clock};
    ASSERT_EQ(runReporter("ACTIVITY.LOG", console, systemDisk(), {Pacing::unpaced()}),
              ExitStatus::Done);
    EXPECT_GE(display.shownIn.size(), c.fewest) << "step " << c.step;
    EXPECT_LE(display.shownIn.size(), c.most) << "step " << c.step;
    for (std::size_t i = 1; i < display.shownIn.size(); ++i) {
      EXPECT_LT(display.shownIn[i - 1], display.shownIn[i]) << "step " << c.step << ", screen " << i;
    }
  }
}

// A first run counts in its first pass, on other threads, and shows their count as it goes: at
// most once a tick, and nothing before the end on a clock that never ticks.
TEST(CatchUpDisplay, AFirstRunShowsTheCountOfItsThreadsAtMostOnceATick) {
  std::string log;
  for (int i = 0; i < 200000; ++i) log += "Ann at 2400 BAUD Tue, 21:15\r\nAnn off NORMALLY\r\n";
  for (const std::int64_t step : {1, 1'000'000'000}) {
    for (const std::size_t threads : {1U, 3U}) {
      TempDir dir;
      writeFile("ACTIVITY.LOG", log);
      SteppingClock clock(step);
      TickNotingDisplay display(clock);
      Screen screen;
      Console console{screen, display, clock};
      ASSERT_EQ(runReporter("ACTIVITY.LOG", console, systemDisk(), {Pacing::unpaced(), threads}),
                ExitStatus::Done);
      if (step > 1) {
        EXPECT_EQ(display.shownIn.size(), 0U) << threads << " threads";
      }
      for (std::size_t i = 1; i < display.shownIn.size(); ++i)
        EXPECT_LT(display.shownIn[i - 1], display.shownIn[i]) << threads << " threads, " << i;
    }
  }
}

}  // namespace
}  // namespace tallyx::reporter
