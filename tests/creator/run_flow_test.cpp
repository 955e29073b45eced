/*
 * Runs the creator in a scratch directory and checks its exit code, its screen and the files it
 * leaves; a parameterized suite first checks the command-line parser alone. The fixture builds one
 * console from a screen, a null display and a fake clock and hands it to runCreator with a disk,
 * so a test can swap in a failing disk. Expected bulletins are rendered by the report code itself,
 * so these tests pin the file handling and not the wording. Bare names such as BULL3.SCR rely on
 * the scratch directory being the current one.
 */
#include "creator/run_flow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/banner.h"
#include "tests/creator/bulletin_lines.h"
#include "creator/command.h"
#include "common/command_line.h"
#include "common/disk.h"
#include "common/file.h"
#include "creator/report_sequence.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/golden_screen.h"
#include "common/text.h"

namespace tallyx::creator {
namespace {

using namespace testkit;
namespace fs = std::filesystem;

// For a rejected tail only accepted counts; mode and path are fillers that are not compared.
struct CommandCase {
  const char* tail;
  bool accepted;
  RenderMode mode;
  const char* path;
};

class Commands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Commands, NeedASwitchAndAPath) {
  const CommandCase& c = GetParam();
  const std::optional<CreatorCommand> command = parseCommand(c.tail);
  ASSERT_EQ(command.has_value(), c.accepted) << c.tail;
  // A rejected tail has passed by now, and the empty optional must not be dereferenced below.
  if (!command) return;
  EXPECT_EQ(command->mode, c.mode);
  EXPECT_EQ(command->path, c.path);
}

// Blanks before the switch are skipped, its letter may be in either case, and the slash must
// follow at once. The rest is the path in capitals, with inner and trailing blanks kept:
// "b/bbs/bull3.txt" gives Ascii and "BBS/BULL3.TXT", as only the first slash belongs to the
// switch. Bytes above 127 are capitalised too, \x84 to \x8E. An empty path is rejected.
INSTANTIATE_TEST_SUITE_P(
    Tails, Commands,
    ::testing::Values(CommandCase{"A/C:\\WILDCAT\\BULLETIN\\BULL3.SCR", true, RenderMode::Ansi,
                                  "C:\\WILDCAT\\BULLETIN\\BULL3.SCR"},
                      CommandCase{"a/bull3.scr", true, RenderMode::Ansi, "BULL3.SCR"},
                      CommandCase{"b/bbs/bull3.txt", true, RenderMode::Ascii, "BBS/BULL3.TXT"},
                      CommandCase{"   B/X.TXT", true, RenderMode::Ascii, "X.TXT"},
                      CommandCase{"A/x", true, RenderMode::Ansi, "X"},
                      CommandCase{"A/bull 3.scr ", true, RenderMode::Ansi, "BULL 3.SCR "},
                      CommandCase{"a/\x84\x94\x81.scr", true, RenderMode::Ansi, "\x8E\x99\x9A.SCR"},
                      CommandCase{"", false, RenderMode::Ansi, ""},
                      CommandCase{"     ", false, RenderMode::Ansi, ""},
                      CommandCase{"A/", false, RenderMode::Ansi, ""},
                      CommandCase{"b/", false, RenderMode::Ansi, ""},
                      CommandCase{"C/BULL3.SCR", false, RenderMode::Ansi, ""},
                      CommandCase{"A BULL3.SCR", false, RenderMode::Ansi, ""},
                      CommandCase{"A\\BULL3.SCR", false, RenderMode::Ansi, ""},
                      CommandCase{"/A/BULL3.SCR", false, RenderMode::Ansi, ""},
                      CommandCase{"AB/X", false, RenderMode::Ansi, ""}));

class CreatorRun : public ::testing::Test {
 protected:
  int run(std::string_view tail, Disk& disk = systemDisk()) {
    return runCreator(tail, console, disk);
  }
  std::string row(int r) const { return screen.textAt(r, 1, Screen::kColumns); }
  // Pads to the screen width, because row() returns all columns and a shorter text would never
  // compare equal.
  static std::string fullWidth(std::string text) { return fixedWidth(text, Screen::kColumns); }

  // Renders the report lines in memory and ends each one, the last included, with CR LF. The day
  // counts use the fake clock's date, the same clock the run gets through the console; with
  // another date the averages could differ.
  std::string expectedBulletin(const StatsRecord& record, RenderMode mode) {
    const DayCounts days = dayCounts(record, clock.date);
    std::string bytes;
    for (const std::string& line : render(mode, [&](BulletinWriter& out) { writeBulletin(record, days, out); })) {
      bytes += line + "\r\n";
    }
    return bytes;
  }

  TempDir dir;
  Screen screen;
  NullDisplay display;
  FakeClock clock;
  // Declared after the three members it is built from, since members are initialised in order of
  // declaration.
  Console console{screen, display, clock};
};

// The directory staying empty also proves that no Tallyx.dat was made, which a good command line
// would do. The screen is shared by all four tails, so the help must look the same when drawn over
// itself.
TEST_F(CreatorRun, ABadCommandLineShowsTheHelpAndOpensNoFile) {
  for (const char* tail : {"", "   ", "A/", "C/BULL3.SCR"}) {
    EXPECT_EQ(run(tail), kExitHelp) << tail;
    EXPECT_TRUE(fs::is_empty(dir.path())) << tail;
    expectGoldenScreen(screen, "creator_help.txt");
    EXPECT_EQ(screen.row(), 19);
    EXPECT_EQ(screen.cell(1, 1).fg, kWhite);  // in the colours already in force
  }
}

TEST_F(CreatorRun, WorkingScreenThenClosingLines) {
  ASSERT_EQ(run("a/bull3.scr"), kExitDone);
  expectGoldenScreen(screen, "creator_working.txt");
  EXPECT_EQ(screen.row(), 21);
}

TEST_F(CreatorRun, AsciiModeNamesItsBulletin) {
  ASSERT_EQ(run("   b/x.txt"), kExitDone);
  EXPECT_EQ(row(18), fullWidth("  Creating ASCII Bulletin: X.TXT"));
  EXPECT_TRUE(fs::exists("X.TXT"));
}

TEST_F(CreatorRun, WithoutTallyxDatItCreatesAnEmptyOneAndStillWritesABulletin) {
  ASSERT_EQ(run("A/BULL3.SCR"), kExitDone);
  // Size 0 shows that the file was created but no record was stored in it; the bulletin then
  // equals that of a default record.
  EXPECT_EQ(fs::file_size("Tallyx.dat"), 0u);
  EXPECT_EQ(readFile("BULL3.SCR"), expectedBulletin(StatsRecord{}, RenderMode::Ansi));
}

TEST_F(CreatorRun, TheBulletinHasCrLfLineEndsAndNoEndOfFileMark) {
  const StatsRecord record = sampleRecord();
  const RecordBytes bytes = encode(record);
  writeFile("TALLYX.DAT", std::string(bytes.data(), bytes.size()));
  ASSERT_EQ(run("b/bull3.txt"), kExitDone);
  const std::string written = readFile("BULL3.TXT");
  EXPECT_EQ(written, expectedBulletin(record, RenderMode::Ascii));
  // The file must end with the closing rule and its line end, with nothing after them.
  EXPECT_EQ(written.substr(written.size() - 5), "===\r\n");
  EXPECT_EQ(written.find('\x1a'), std::string::npos);
  EXPECT_FALSE(fs::exists("Tallyx.dat"));  // the existing TALLYX.DAT was found and read
}

TEST_F(CreatorRun, TallyxDatIsNeverWritten) {
  StatsRecord record = sampleRecord();
  record.TotalLogons = 0;  // the share guard raises it, in memory only
  const RecordBytes bytes = encode(record);
  // Were the record written back, the file would grow beyond 3000 bytes or carry the raised logon
  // count.
  const std::string stored = std::string(bytes.data(), 3000);  // a short file stays short
  writeFile("Tallyx.dat", stored);
  ASSERT_EQ(run("A/BULL3.SCR"), kExitDone);
  EXPECT_EQ(readFile("Tallyx.dat"), stored);
}

TEST_F(CreatorRun, AnExistingBulletinIsReplacedWhateverTheCaseOfItsName) {
  // If the old file were not cut, some of these bytes would remain behind a shorter bulletin.
  writeFile("bull3.scr", std::string(20000, 'x'));
  fs::create_directory("bbs");
  writeFile("bbs/Bull3.Txt", "old");
  ASSERT_EQ(run("a/bull3.scr"), kExitDone);
  ASSERT_EQ(run("B/bbs/bull3.txt"), kExitDone);
  EXPECT_EQ(readFile("bull3.scr"), expectedBulletin(StatsRecord{}, RenderMode::Ansi));
  EXPECT_EQ(readFile("bbs/Bull3.Txt"), expectedBulletin(StatsRecord{}, RenderMode::Ascii));
  // The three are bull3.scr, bbs and Tallyx.dat; a second file named BULL3.SCR would make four.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);  // and Tallyx.dat
  EXPECT_EQ(std::distance(fs::directory_iterator("bbs"), fs::directory_iterator()), 1);
}

TEST_F(CreatorRun, AMissingDirectoryIsAFileErrorAfterTallyxDatWasOpened) {
  try {
    run("a/nodir/bull3.scr");
    FAIL() << "wrote a bulletin into a directory that does not exist";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation(), "open");
    EXPECT_EQ(error.path(), "NODIR/BULL3.SCR");
    EXPECT_EQ(error.code(), ENOENT);
  }
  // The order of the run shows in what is left: the statistics file was already created and the
  // bulletin named on the screen when its opening failed.
  EXPECT_EQ(fs::file_size("Tallyx.dat"), 0u);
  EXPECT_EQ(row(18), fullWidth("  Creating ANSI Bulletin: NODIR/BULL3.SCR"));
}

TEST_F(CreatorRun, AnUnreadableTallyxDatStopsTheRunBeforeTheBulletin) {
  // A directory under this name cannot be read as a record, so the run fails at its first file.
  fs::create_directory("Tallyx.dat");
  EXPECT_THROW(run("a/bull3.scr"), FileError);
  EXPECT_FALSE(fs::exists("BULL3.SCR"));
}

TEST_F(CreatorRun, AFullDiskStopsTheRunAndKeepsWhatWasWritten) {
  const RecordBytes bytes = encode(sampleRecord());
  const std::string stored(bytes.data(), bytes.size());
  writeFile("Tallyx.dat", stored);
  FaultyDisk disk;  // room for 1000 bytes, then full: the bulletin is all the run writes
  disk.capacity = 1000;
  try {
    run("A/BULL3.SCR", disk);
    FAIL() << "the full disk went unnoticed";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation(), "write");
    EXPECT_EQ(error.code(), ENOSPC);
  }
  // The bulletin is cut at exactly the disk's capacity: the first 1000 bytes stay, and the run
  // does not remove them.
  EXPECT_EQ(readFile("BULL3.SCR"), expectedBulletin(sampleRecord(), RenderMode::Ansi).substr(0, 1000));
  EXPECT_EQ(readFile("Tallyx.dat"), stored);
  EXPECT_EQ(row(20), fullWidth(""));  // no closing lines
}

}  // namespace
}  // namespace tallyx::creator
