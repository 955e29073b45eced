#include "reporter/run.h"
#include "reporter/screens.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/refusal.h"
#include "common/refusal.h"
#include "console/program.h"
#include "platform/file.h"
#include "record/stats_record.h"
#include "store/record_lock.h"
#include "store/stats_file.h"
#include "tests/support/disk_traits.h"
#include "tests/support/fake_clock.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/golden_screen.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "console/posix/display.h"
#endif
#include "tests/support/virtual_terminal.h"

namespace tallyx::reporter {
namespace {

using testkit::FakeClock;
using testkit::TempDir;
using testkit::readFile;
using testkit::writeFile;

const std::string kSeparator = std::string(73, '=') + "\r\n";

class ReporterRun : public ::testing::Test {
 protected:
  ExitStatus run(const std::string& logPath) { return runReporter(logPath, console, systemDisk()); }
  StatsRecord record() {
    RecordBytes bytes{};
    const std::string file = readFile("Tallyx.dat");
    std::copy_n(file.begin(), std::min(file.size(), kRecordSize), bytes.begin());
    return decode(bytes);
  }
  // The text at (row, column), as long as the expected text.
  static std::string shown(const Screen& s, int row, int column, std::string_view expected) {
    return s.textAt(row, column, static_cast<int>(expected.size()));
  }
  std::string marker() const { return "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r\n"; }
  // The run's notices, kept in `notices`.
  static Notice into(Notices& notices) {
    return [&notices](const std::string& line) { notices.push_back(line); };
  }

  TempDir dir;
  Screen screen;
  NullDisplay display;
  FakeClock clock;
  Console console{screen, display, clock};
};

TEST_F(ReporterRun, NoArgumentShowsTheHelpScreenAndTouchesNoFile) {
  EXPECT_EQ(run(""), ExitStatus::Help);
  testkit::expectGoldenScreen(screen, "reporter_help.txt");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ReporterRun, CountsANewLogAndMarksItsEnd) {
  writeFile("ACTIVITY.LOG",
            "Ann Lee on at 2400 BAUD Tue, 21:15\r\nAnn Lee off NORMALLY\r\nUploaded X.ZIP Zmodem\r\n");
  EXPECT_EQ(run("activity.log"), ExitStatus::Done);

  EXPECT_EQ(readFile("ACTIVITY.LOG"), "Ann Lee on at 2400 BAUD Tue, 21:15\r\nAnn Lee off NORMALLY\r\n"
                                      "Uploaded X.ZIP Zmodem\r\n" + kSeparator + marker() + kSeparator);
  EXPECT_EQ(std::filesystem::file_size("Tallyx.dat"), kRecordSize);
  const StatsRecord r = record();
  EXPECT_EQ(text(r.SetupDate), "12-22-2026");  // first-run stamp
  EXPECT_EQ(text(r.SetupTime), "21:05");
  EXPECT_EQ(r.TotalLogons, 1);
  EXPECT_EQ(r.Logons2400, 1);
  EXPECT_EQ(r.CallsByDay[kTuesday], 1);
  EXPECT_EQ(r.CallsByHour[21], 1);
  EXPECT_EQ(r.LogoffNormal, 1);
  EXPECT_EQ(r.UploadsTotal, 1);
  EXPECT_EQ(r.ZmodemUp, 1);
  // One second after the first pass, then a tenth of a second (2 ticks) before each of 4 lines.
  EXPECT_EQ(clock.waits, 18 + 4 * 2);
}

TEST_F(ReporterRun, ASecondRunAtOnceProcessesTheTwoSeparatorsAndCountsNothing) {
  writeFile("ACTIVITY.LOG", "2400 BAUD\r\n");
  run("ACTIVITY.LOG");
  const std::string afterFirst = readFile("ACTIVITY.LOG");
  const std::string recordAfterFirst = readFile("Tallyx.dat");
  clock.waits = 0;
  run("ACTIVITY.LOG");
  EXPECT_EQ(readFile("ACTIVITY.LOG"), afterFirst + kSeparator + marker() + kSeparator);
  EXPECT_EQ(readFile("Tallyx.dat"), recordAfterFirst);
  EXPECT_EQ(clock.waits, 18 + 2 * 2);
  EXPECT_EQ(screen.textAt(2, 36, 5), "    5");  // lines read, the 3 skipped ones included
  EXPECT_EQ(screen.textAt(2, 57, 6), "100.00");
}

TEST_F(ReporterRun, AMissingLogIsCreatedWithTheThreeLines) {
  EXPECT_EQ(run("NEW.LOG"), ExitStatus::Done);
  EXPECT_EQ(readFile("NEW.LOG"), kSeparator + marker() + kSeparator);
  EXPECT_EQ(text(record().SetupDate), "12-22-2026");
  EXPECT_EQ(record().TotalLogons, 0);
}

TEST_F(ReporterRun, ASetupDateOfTheSetupUtilityIsKept) {
  StatsRecord preset;
  store(preset.SetupDate, "01-01-1994");
  store(preset.SetupTime, "08:00");
  const RecordBytes bytes = encode(preset);
  writeFile("Tallyx.dat", std::string(bytes.data(), bytes.size()));
  run("ACTIVITY.LOG");
  EXPECT_EQ(text(record().SetupDate), "01-01-1994");
  EXPECT_EQ(text(record().SetupTime), "08:00");
}

TEST_F(ReporterRun, TheSeparatorJoinsALastLineWithoutLineEnd) {
  writeFile("ACTIVITY.LOG", "Ann Lee on at 2400 BAUD");
  run("ACTIVITY.LOG");
  EXPECT_EQ(readFile("ACTIVITY.LOG"), "Ann Lee on at 2400 BAUD" + kSeparator + marker() + kSeparator);
  EXPECT_EQ(record().Logons2400, 1);  // the joined line is still a log-on
}

TEST_F(ReporterRun, OnlyTheLinesBehindTheLastMarkerCount) {
  writeFile("ACTIVITY.LOG", "2400 BAUD\r\n" + marker() + kSeparator + "9600 BAUD\r\n" + marker() +
                                kSeparator + "1200 BAUD\r\n" + marker() + "300 BAUD\r\n");
  run("ACTIVITY.LOG");
  const StatsRecord r = record();
  EXPECT_EQ(r.TotalLogons, 1);
  EXPECT_EQ(r.Logons300, 1);
}

TEST_F(ReporterRun, SpeedsTheTableHasNoRowForAreCountedNowhereAndSaidAtTheEnd) {
  writeFile("ACTIVITY.LOG",
            "Ann at 28800 BAUD Tue, 21:15\r\nBob at 57600 BPS Tue, 21:20\r\n"
            "Cy at 2400 BAUD Tue, 21:25\r\nDee at 115200 baud\r\nAnn off NORMALLY\r\n");
  writeFile("Tallyx.dat", "");  // the record of a new installation, nothing to say of it
  Notices notices;
  EXPECT_EQ(runReporter("ACTIVITY.LOG", console, systemDisk(), {}, into(notices)),
            ExitStatus::Done);
  const StatsRecord r = record();
  EXPECT_EQ(r.TotalLogons, 1);  // the counts stay the tables'
  EXPECT_EQ(r.Logons2400, 1);
  EXPECT_EQ(r.CallsByDay[kTuesday], 1);
  EXPECT_EQ(r.LogoffNormal, 1);
  EXPECT_EQ(notices, Notices{"3 lines named a speed that no row of the speed table counts "
                             "(28800 BAUD, 57600 BPS, 115200 BAUD): counted nowhere, not even in "
                             "Total Calls"});
  notices.clear();
  runReporter("ACTIVITY.LOG", console, systemDisk(), {}, into(notices));
  EXPECT_EQ(notices, Notices{}) << "the lines of the first run are not looked at again";
}

// The log and the record alike: a run in the wrong directory, or on a mistyped log, would
// otherwise count into a new file unnoticed.
TEST_F(ReporterRun, AMadeLogAndAMadeRecordAreSaidOnceAndExistingOnesAreNot) {
  Notices notices;
  EXPECT_EQ(runReporter("ACTIVTY.LOG", console, systemDisk(), {}, into(notices)), ExitStatus::Done);
  EXPECT_EQ(notices, (Notices{"Tallyx.dat did not exist in " +
                                  std::filesystem::current_path().string() + ": made it",
                              "ACTIVTY.LOG did not exist: made it; nothing counted"}));
  notices.clear();
  runReporter("ACTIVTY.LOG", console, systemDisk(), {}, into(notices));
  EXPECT_EQ(notices, Notices{});
}

// A log made by a run that was refused is removed again: there is nothing to say of it.
TEST_F(ReporterRun, ALogMadeByARefusedRunIsNotSaid) {
  const RecordLock held(systemDisk(), "TLYX-SET", NewFiles::Taken);
  Notices notices;
  EXPECT_THROW(runReporter("ACTIVTY.LOG", console, systemDisk(), {}, into(notices)), Refusal);
  EXPECT_EQ(notices, Notices{});
  EXPECT_FALSE(std::filesystem::exists("ACTIVTY.LOG"));
}

TEST_F(ReporterRun, ALogOfLineFeedsAloneIsRefusedBeforeAnythingIsWritten) {
  for (const std::string& before :
       {std::string(), "2400 BAUD\r\n" + kSeparator + marker() + kSeparator}) {
    const std::string log = before + "Ann at 2400 BAUD Tue, 21:15\nAnn off NORMALLY\n";
    writeFile("UNIX.LOG", log);
    try {
      run("UNIX.LOG");
      ADD_FAILURE() << "no refusal";
    } catch (const Refusal& refusal) {
      EXPECT_EQ(std::string(refusal.what()),
                "UNIX.LOG ends its lines with line feeds alone, not with CR LF as a board writes "
                "them; nothing was written");
    }
    EXPECT_EQ(readFile("UNIX.LOG"), log);
    EXPECT_FALSE(std::filesystem::exists("Tallyx.dat"));
    EXPECT_FALSE(std::filesystem::exists("Tallyx.lck"));
    EXPECT_FALSE(std::filesystem::exists("Tallylog.lck")) << "a lock file made by the refused run";
  }
  // A line feed alone in a log with carriage returns ends no line, as ever.
  // The log-off behind it is part of the log-on line, which is tested for no event.
  writeFile("MIXED.LOG", "Bob off NORMALLY\r\nAnn at 2400 BAUD Tue, 21:15\nAnn off NORMALLY\r\n");
  EXPECT_EQ(run("MIXED.LOG"), ExitStatus::Done);
  EXPECT_EQ(record().TotalLogons, 1);
  EXPECT_EQ(record().LogoffNormal, 1);
}

// Behind a marker the log's resume point names, as behind one found by the search.
TEST_F(ReporterRun, LinesOfLineFeedsBehindTheResumePointAreRefusedBeforeAnythingIsWritten) {
  writeFile("ACTIVITY.LOG", "Ann at 2400 BAUD Tue, 21:15\r\n");
  ASSERT_EQ(run("ACTIVITY.LOG"), ExitStatus::Done);
  ASSERT_TRUE(std::filesystem::exists("Tallyx.pos"));
  const std::string log =
      readFile("ACTIVITY.LOG") + "Bob at 2400 BAUD Tue, 21:20\nBob off NORMALLY\n";
  writeFile("ACTIVITY.LOG", log);
  const std::string recordBefore = readFile("Tallyx.dat");
  const std::string pointBefore = readFile("Tallyx.pos");
  EXPECT_THROW(run("ACTIVITY.LOG"), Refusal);
  EXPECT_EQ(readFile("ACTIVITY.LOG"), log);
  EXPECT_EQ(readFile("Tallyx.dat"), recordBefore);
  EXPECT_EQ(readFile("Tallyx.pos"), pointBefore);
  EXPECT_FALSE(std::filesystem::exists("Tallyx.jnl"));
}

TEST_F(ReporterRun, TheProgressScreenShowsTheRunWithItsColours) {
  StatsRecord preset;
  preset.LogoffNormal = 999999;  // one more is too wide for its mask: "%" and seven digits
  preset.BulletinReads[22] = 23;
  preset.DoorUses[0] = 4;
  preset.HookUses[7] = 8;
  const RecordBytes bytes = encode(preset);
  writeFile("Tallyx.dat", std::string(bytes.data(), bytes.size()));
  const std::string longLine = "Fri, 11:59 " + std::string(100, 'z') + "\x1b[31m";
  writeFile("ACTIVITY.LOG", "Ann at 14400 BPS Fri, 11:59\r\nAnn off normally\r\n" + longLine + "\r\n");
  clock.time = "23:59:58";
  run("ACTIVITY.LOG");

  // Labels in green on black, the start and current time in bright white.
  EXPECT_EQ(screen.textAt(1, 44, 6), "Start:");
  EXPECT_EQ(screen.cell(1, 44), (Cell{'S', kGreen, kBlack}));
  EXPECT_EQ(screen.textAt(1, 51, 8), "23:59:58");
  EXPECT_EQ(screen.textAt(1, 70, 8), "23:59:58");
  EXPECT_EQ(screen.cell(1, 70), (Cell{'2', kBrightWhite, kBlack}));
  // 4 lines read: the 3 of the log and the separator appended before counting.
  EXPECT_EQ(screen.textAt(2, 36, 5), "    4");
  EXPECT_EQ(screen.textAt(2, 57, 6), "100.00");
  // The last line: the separator, then blanks to column 79, all yellow on red (12 shows as 4).
  EXPECT_EQ(screen.textAt(3, 1, 80), std::string(73, '=') + std::string(6, ' ') + " ");
  EXPECT_EQ(screen.cell(3, 79), (Cell{' ', kYellow, kRed}));
  EXPECT_EQ(screen.cell(3, 80), (Cell{' ', kGreen, kBlack}));
  // The log-on group: 14400 at column 47, the total at 71, Friday at 67, hour 11 at 67.
  EXPECT_EQ(screen.textAt(5, 47, 7), "      1");
  EXPECT_EQ(screen.cell(5, 53), (Cell{'1', kYellow, kRed}));
  EXPECT_EQ(screen.textAt(5, 71, 7), "      1");
  EXPECT_EQ(screen.textAt(7, 67, 6), "     1");
  EXPECT_EQ(screen.textAt(9, 61, 11), "    0     1");
  // The event group, from the record's running totals.
  EXPECT_EQ(screen.textAt(14, 11, 7), "%100000");
  EXPECT_EQ(screen.textAt(14, 18, 6), "     0");  // the next cell writes over the overflow
  EXPECT_EQ(screen.textAt(24, 30, 5), "   23");   // bulletin 23
  EXPECT_EQ(screen.textAt(20, 39, 5), "    4");   // door 1
  EXPECT_EQ(screen.textAt(23, 75, 6), "     8");  // hook 8
  EXPECT_EQ(screen.textAt(9, 75, 6), "     0");   // hook 1
}

TEST_F(ReporterRun, TheTitleScreenCountsTheFirstPass) {
  // Seen through a display that keeps a copy of each screen it is shown.
  struct Recorder : Display {
    std::vector<Screen> shown;
    void present(const Screen& s) override { shown.push_back(s); }
    void finish(const Screen&) override {}
  } recorder;
  Console recorded{screen, recorder, clock};
  writeFile("ACTIVITY.LOG", "a\r\nb\r\n");
  runReporter("ACTIVITY.LOG", recorded, systemDisk());
  ASSERT_FALSE(recorder.shown.empty());
  // Presented before the one-second pause.
  testkit::expectGoldenScreen(recorder.shown.front(), "reporter_title.txt");
}

TEST_F(ReporterRun, TheProgressScreenOfAFirstRunShowsEveryLabelAndBothGroups) {
  writeFile("ACTIVITY.LOG", "Ann Lee on at 2400 BAUD Tue, 21:15\r\n");
  ASSERT_EQ(run("ACTIVITY.LOG"), ExitStatus::Done);
  testkit::expectGoldenScreen(screen, "reporter_progress.txt");
}

// A run refused because TLYX-SET holds the record leaves no file it made: not the log it
// would have created, not an empty journal.
TEST_F(ReporterRun, ARefusedRunLeavesNoNewFile) {
  const RecordLock held(systemDisk(), "TLYX-SET", NewFiles::Taken);
  EXPECT_THROW(run("NEW.LOG"), Refusal);
  EXPECT_FALSE(std::filesystem::exists("NEW.LOG"));
  EXPECT_FALSE(std::filesystem::exists("Tallyx.jnl"));
  EXPECT_FALSE(std::filesystem::exists("Tallyx.dat"));
}

TEST_F(ReporterRun, ALogInADirectoryThatDoesNotExistStopsBeforeAnythingIsWritten) {
  EXPECT_THROW(run("NO/SUCH/ACTIVITY.LOG"), FileError);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A log directory whose listing fails part-way may hide the log itself: the run stops there,
// where it would otherwise make and mark a second, empty log under the name as typed.
TEST_F(ReporterRun, ALogDirectoryThatCannotBeReadStopsBeforeAnythingIsWritten) {
  if (!testkit::namesDifferByCase()) GTEST_SKIP() << "this disk finds names in any case itself";
  std::filesystem::create_directory("bbs");
  writeFile("bbs/ACTIVITY.LOG", "2400 BAUD\r\n");
  testkit::FaultyDisk disk;
  disk.failListing("bbs/", EOVERFLOW);
  try {
    runReporter("BBS/activity.log", console, disk);
    FAIL() << "the run went on without reading the log's directory";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), "bbs/");
    EXPECT_EQ(error.operation(), FileOperation::Read);
    EXPECT_EQ(error.code(), EOVERFLOW);
  }
  EXPECT_EQ(readFile("bbs/ACTIVITY.LOG"), "2400 BAUD\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    names.push_back(std::filesystem::relative(entry.path(), dir.path()).generic_string());
  EXPECT_EQ(names, (std::vector<std::string>{"bbs", "bbs/ACTIVITY.LOG"}));
}

// The record is opened before anything is written: a run that cannot have it writes nothing.
TEST_F(ReporterRun, AnUnreadableRecordStopsTheRunBeforeAnythingIsWritten) {
  std::filesystem::create_directory("Tallyx.dat");
  writeFile("ACTIVITY.LOG", "2400 BAUD\r\n");
  try {
    run("ACTIVITY.LOG");
    FAIL() << "the run went on without its record";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), "Tallyx.dat");
    EXPECT_EQ(error.operation(), FileOperation::Open);
  }
  EXPECT_EQ(readFile("ACTIVITY.LOG"), "2400 BAUD\r\n");
}

#ifndef _WIN32  // the terminal view is Linux's; Windows writes console cells
TEST_F(ReporterRun, LogTextReachesTheTerminalOnlyAsGlyphs) {
  std::string sent;
  TerminalView view([&](std::string_view bytes) { sent += bytes; });
  Console shown{screen, view, clock};
  writeFile("ACTIVITY.LOG", std::string("\x1b]0;owned\x07\x1b[2J\x1b[31mred\x08\x00\x0c\x9b" "1m\r\n", 30));
  runReporter("ACTIVITY.LOG", shown, systemDisk());
  view.finish(screen);
  testkit::VirtualTerminal terminal;  // fails on any control byte or sequence of the log's
  terminal.feed(sent);
  // The log's line was on row 3 while the separator behind it waited its turn.
  EXPECT_NE(sent.find("←]0;owned•←[2J←[31mred◘ ♀¢1m"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tallyx::reporter

namespace tallyx::reporter {
namespace {

// Line numbers are counted in 64 bits: past 2^31 lines the masks write the whole number
// with a "%" in front, as for any number too wide for its mask.
TEST(ProgressScreen, ShowsLineCountsPastThirtyTwoBitsByTheirMasks) {
  Screen screen;
  const struct {
    std::int64_t lines;
    std::string checking;    // "######" at row 20, column 44
    std::string processing;  // "#####" at row 2, column 36
  } cases[] = {
      {99999, " 99999", "99999"},
      {999999, "999999", "%999999"},
      {std::int64_t{1} << 31, "%2147483648", "%2147483648"},
      {5000000000, "%5000000000", "%5000000000"},
  };
  for (const auto& c : cases) {
    showCheckedLines(screen, c.lines);
    EXPECT_EQ(screen.textAt(20, 44, static_cast<int>(c.checking.size())), c.checking);
    showLineProgress(screen, c.lines, 100.0, "");
    EXPECT_EQ(screen.textAt(2, 36, static_cast<int>(c.processing.size())), c.processing);
  }
}

}  // namespace
}  // namespace tallyx::reporter
