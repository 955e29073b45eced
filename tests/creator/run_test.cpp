#include "creator/run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/text.h"
#include "console/banner.h"
#include "console/program.h"
#include "creator/command.h"
#include "creator/history_csv.h"
#include "creator/report_sequence.h"
#include "platform/disk.h"
#include "platform/file.h"
#include "platform/native_disk.h"
#include "platform/replacement.h"
#include "tests/creator/bulletin_lines.h"
#include "tests/support/disk_traits.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/golden_screen.h"
#include "tests/support/temp_dir.h"

namespace tallyx::creator {
namespace {

using namespace testkit;
namespace fs = std::filesystem;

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
  if (!command) return;
  EXPECT_EQ(command->mode, c.mode);
  EXPECT_EQ(command->path, c.path);
}

// clang-format off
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
                      CommandCase{"AB/X", false, RenderMode::Ansi, ""}),
    // Two tails differ only in a blank and a backslash, which a name holds as one '_': the
    // case's place in the table tells them apart.
    [](const ::testing::TestParamInfo<CommandCase>& generated) {
      return caseName(generated.param.tail) + "_" + std::to_string(generated.index);
    });
// clang-format on

using Names = std::vector<std::string>;

Names listing() {
  Names names;
  for (const auto& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Tallyx.dat as an ordinary user finds a record he may read but not write: opened for
// writing, it is refused.
class ReadOnlyRecordDisk : public NativeDisk {
 public:
  int recordOpens = 0;
  int open(const std::string& path, int flags, mode_t mode) override {
    if (path != "Tallyx.dat") return NativeDisk::open(path, flags, mode);
    ++recordOpens;
    if ((flags & O_ACCMODE) != O_RDONLY) {
      errno = EACCES;
      return -1;
    }
    return NativeDisk::open(path, flags, mode);
  }
};

class CreatorRun : public ::testing::Test {
 protected:
  ExitStatus run(std::string_view tail, Disk& disk = systemDisk()) {
    return runCreator(tail, console, disk);
  }
  std::string row(int r) const { return screen.textAt(r, 1, Screen::kColumns); }
  static std::string fullWidth(std::string text) { return fixedWidth(text, Screen::kColumns); }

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
  Console console{screen, display, clock};
};

TEST_F(CreatorRun, ABadCommandLineShowsTheHelpAndOpensNoFile) {
  for (const char* tail : {"", "   ", "A/", "C/BULL3.SCR"}) {
    EXPECT_EQ(run(tail), ExitStatus::Help) << tail;
    EXPECT_TRUE(fs::is_empty(dir.path())) << tail;
    expectGoldenScreen(screen, "creator_help.txt");
    EXPECT_EQ(screen.row(), 19);
    EXPECT_EQ(screen.cell(1, 1).fg, kWhite);  // in the colours already in force
  }
}

TEST_F(CreatorRun, WorkingScreenThenClosingLines) {
  ASSERT_EQ(run("a/bull3.scr"), ExitStatus::Done);
  expectGoldenScreen(screen, "creator_working.txt");
  EXPECT_EQ(screen.row(), 21);
}

TEST_F(CreatorRun, AsciiModeNamesItsBulletin) {
  ASSERT_EQ(run("   b/x.txt"), ExitStatus::Done);
  EXPECT_EQ(row(18), fullWidth("  Creating ASCII Bulletin: X.TXT"));
  EXPECT_TRUE(fs::exists("X.TXT"));
}

TEST_F(CreatorRun, WithoutTallyxDatItCreatesAnEmptyOneAndStillWritesABulletin) {
  ASSERT_EQ(run("A/BULL3.SCR"), ExitStatus::Done);
  EXPECT_EQ(fs::file_size("Tallyx.dat"), 0u);
  EXPECT_EQ(readFile("BULL3.SCR"), expectedBulletin(StatsRecord{}, RenderMode::Ansi));
}

// A bulletin of every report, in place or through its replacement, goes to the disk in one
// write, the same bytes as its lines one by one.
TEST_F(CreatorRun, WritesTheWholeBulletinInOneWrite) {
  const RecordBytes bytes = encode(sampleRecord());
  writeFile("Tallyx.dat", std::string(bytes.data(), bytes.size()));
  for (const RenderMode mode : {RenderMode::Ansi, RenderMode::Ascii}) {
    for (const bool throughALink : {false, true}) {
      if (throughALink && !testkit::symbolicLinksWork()) continue;  // no links on this disk
      SCOPED_TRACE(std::string(mode == RenderMode::Ansi ? "ANSI" : "ASCII") +
                   (throughALink ? ", written in place through a link" : ", replaced"));
      fs::remove("BULL3.SCR");
      fs::remove("REAL.SCR");
      if (throughALink) fs::create_symlink("REAL.SCR", "BULL3.SCR");
      FaultyDisk disk;
      ASSERT_EQ(run(mode == RenderMode::Ansi ? "A/BULL3.SCR" : "B/BULL3.SCR", disk),
                ExitStatus::Done);
      EXPECT_EQ(disk.writes(), 1);
      EXPECT_EQ(readFile("BULL3.SCR"), expectedBulletin(sampleRecord(), mode));
    }
  }
}

TEST_F(CreatorRun, TheBulletinHasCrLfLineEndsAndNoEndOfFileMark) {
  const StatsRecord record = sampleRecord();
  const RecordBytes bytes = encode(record);
  writeFile("TALLYX.DAT", std::string(bytes.data(), bytes.size()));
  ASSERT_EQ(run("b/bull3.txt"), ExitStatus::Done);
  const std::string written = readFile("BULL3.TXT");
  EXPECT_EQ(written, expectedBulletin(record, RenderMode::Ascii));
  EXPECT_EQ(written.substr(written.size() - 5), "===\r\n");
  EXPECT_EQ(written.find('\x1a'), std::string::npos);
  if (testkit::namesDifferByCase()) {
    EXPECT_FALSE(fs::exists("Tallyx.dat"));  // the existing TALLYX.DAT was found and read
  }
}

TEST_F(CreatorRun, TallyxDatIsNeverWritten) {
  StatsRecord record = sampleRecord();
  record.TotalLogons = 0;  // the share guard raises it, in memory only
  const RecordBytes bytes = encode(record);
  const std::string stored = std::string(bytes.data(), 3000);  // a short file stays short
  writeFile("Tallyx.dat", stored);
  ASSERT_EQ(run("A/BULL3.SCR"), ExitStatus::Done);
  EXPECT_EQ(readFile("Tallyx.dat"), stored);
}

TEST_F(CreatorRun, AnExistingBulletinIsReplacedWhateverTheCaseOfItsName) {
  writeFile("bull3.scr", std::string(20000, 'x'));
  fs::create_directory("bbs");
  writeFile("bbs/Bull3.Txt", "old");
  ASSERT_EQ(run("a/bull3.scr"), ExitStatus::Done);
  ASSERT_EQ(run("B/bbs/bull3.txt"), ExitStatus::Done);
  EXPECT_EQ(readFile("bull3.scr"), expectedBulletin(StatsRecord{}, RenderMode::Ansi));
  EXPECT_EQ(readFile("bbs/Bull3.Txt"), expectedBulletin(StatsRecord{}, RenderMode::Ascii));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);  // and Tallyx.dat
  EXPECT_EQ(std::distance(fs::directory_iterator("bbs"), fs::directory_iterator()), 1);
}

TEST_F(CreatorRun, AMissingDirectoryIsAFileErrorAfterTallyxDatWasOpened) {
  try {
    run("a/nodir/bull3.scr");
    FAIL() << "wrote a bulletin into a directory that does not exist";
  } catch (const FileError& error) {
    EXPECT_EQ(error.operation(), FileOperation::Open);
    EXPECT_EQ(error.path(), "NODIR/BULL3.SCR");
    EXPECT_EQ(error.code(), ENOENT);
  }
  EXPECT_EQ(fs::file_size("Tallyx.dat"), 0u);
  EXPECT_EQ(row(18), fullWidth("  Creating ANSI Bulletin: NODIR/BULL3.SCR"));
}

TEST_F(CreatorRun, AnUnreadableTallyxDatStopsTheRunBeforeTheBulletin) {
  fs::create_directory("Tallyx.dat");
  // A FileError where the system opens no directory so (Linux), a Refusal where it does and
  // the record is then found to be no regular file (Windows).
  EXPECT_THROW(run("a/bull3.scr"), std::runtime_error);
  EXPECT_FALSE(fs::exists("BULL3.SCR"));
}

// The old bulletin is the one callers read until the new one is complete: a disk that fills
// up half-way leaves it whole, or no bulletin at all where there was none, and no stray file.
TEST_F(CreatorRun, AFullDiskStopsTheRunAndKeepsTheOldBulletinWhole) {
  const RecordBytes bytes = encode(sampleRecord());
  const std::string stored(bytes.data(), bytes.size());
  for (const bool hadOne : {true, false}) {
    SCOPED_TRACE(hadOne ? "over last night's bulletin" : "a first bulletin");
    writeFile("Tallyx.dat", stored);
    if (hadOne) writeFile("BULL3.SCR", "last night's bulletin\r\n");
    FaultyDisk disk;  // room for 1000 bytes, then full: the bulletin is all the run writes
    disk.capacity = 1000;
    try {
      run("A/BULL3.SCR", disk);
      ADD_FAILURE() << "the full disk went unnoticed";
    } catch (const FileError& error) {
      EXPECT_EQ(error.operation(), FileOperation::Write);
      EXPECT_EQ(error.path(), "BULL3.SCR");
      EXPECT_EQ(error.code(), ENOSPC);
    }
    EXPECT_EQ(fs::exists("BULL3.SCR"), hadOne);
    if (hadOne) {
      EXPECT_EQ(readFile("BULL3.SCR"), "last night's bulletin\r\n");
    }
    EXPECT_EQ(listing(), hadOne ? (Names{"BULL3.SCR", "Tallyx.dat"}) : (Names{"Tallyx.dat"}));
    EXPECT_EQ(readFile("Tallyx.dat"), stored);
    EXPECT_EQ(row(20), fullWidth(""));  // no closing lines
    fs::remove("BULL3.SCR");
  }
}

// The bulletin path found as DOS would, or through a link, may name the statistics file
// itself: writing the bulletin there would destroy the statistics.
TEST_F(CreatorRun, ABulletinThatIsTheStatisticsFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* record;  // the name Tallyx.dat has on the disk
    const char* command;
    const char* reported;  // the bulletin's name as found
    const char* link;      // a second name of the record: symbolic ("s") or hard ("h")
  };
  const Case cases[] = {
      {"Tallyx.dat", "a/tallyx.dat", "Tallyx.dat", ""},
      {"Tallyx.dat", "B/./TALLYX.DAT", "./Tallyx.dat", ""},
      {"TALLYX.DAT", "a/Tallyx.dat", "TALLYX.DAT", ""},
      {"Tallyx.dat", "A/STATS.LNK", "stats.lnk", "s"},
      {"Tallyx.dat", "A/STATS.LNK", "stats.lnk", "h"},
  };
  const RecordBytes bytes = encode(sampleRecord());
  const std::string stored = std::string(bytes.data(), bytes.size()) + "tail";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" ") + c.link);
    TempDir each;
    if (c.link == std::string("s") && !testkit::symbolicLinksWork())
      continue;  // no links on this disk
    writeFile(c.record, stored);
    if (c.link == std::string("s")) fs::create_symlink(c.record, "stats.lnk");
    if (c.link == std::string("h")) fs::create_hard_link(c.record, "stats.lnk");
    const Names before = listing();
    try {
      run(c.command);
      ADD_FAILURE() << "the statistics were taken for a bulletin";
    } catch (const FileError& error) {
      EXPECT_EQ(
          errorReport("TLYX-RPT", error),
          "TLYX-RPT: cannot write " + std::string(c.reported) + ": it is the statistics file");
    }
    EXPECT_EQ(readFile(c.record), stored);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(row(20), fullWidth(""));  // no closing lines
  }
}

// An ordinary user may make a bulletin from a record he may only read.
TEST_F(CreatorRun, TheRecordIsOpenedReadOnly) {
  const RecordBytes bytes = encode(sampleRecord());
  writeFile("Tallyx.dat", std::string(bytes.data(), bytes.size()));
  ReadOnlyRecordDisk disk;
  ASSERT_EQ(run("B/BULL3.TXT", disk), ExitStatus::Done);
  EXPECT_EQ(readFile("BULL3.TXT"), expectedBulletin(sampleRecord(), RenderMode::Ascii));
  EXPECT_EQ(disk.recordOpens, 1);
}

// The reports name the file as it was found on the disk, not as the command line's capitals
// spell it, and a new file by the name it is created with.
TEST_F(CreatorRun, AFileErrorNamesTheFileThatWasTried) {
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "this disk makes no symbolic links for us";
  struct Case {
    const char* command;
    const char* failing;  // the start of the operation that fails
    int code;
    const char* report;
  };
  const std::string temporary = temporaryName(systemDisk(), "");
  const Case cases[] = {
      {"a/bbs/bull3.scr", "write bbs/bull3.scr", ENOSPC,
       "TLYX-RPT: cannot write bbs/bull3.scr: error 28 (No space left on device)"},
      {"a/bbs/bull3.scr", "rename bbs/bull3.scr", EIO,
       "TLYX-RPT: cannot replace bbs/bull3.scr: error 5 (Input/output error)"},
      {"a/bbs/bull3.scr", "open bbs/bull3.scr", EACCES,  // a write-protected bulletin
       "TLYX-RPT: cannot open bbs/bull3.scr: error 13 (Permission denied)"},
      {"b/BBS/NEW.TXT", "write bbs/NEW.TXT", ENOSPC,
       "TLYX-RPT: cannot write bbs/NEW.TXT: error 28 (No space left on device)"},
      {"b/BBS/NEW.TXT", "open bbs/NEW.TXT", EROFS,
       "TLYX-RPT: cannot open bbs/NEW.TXT: error 30 (Read-only file system)"},
      {"b/bbs/link.txt", "write bbs/Link.txt", EIO,  // written in place, through the link
       "TLYX-RPT: cannot write bbs/Link.txt: error 5 (Input/output error)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + std::string(" ") + c.failing);
    TempDir each;
    fs::create_directory("bbs");
    writeFile("bbs/bull3.scr", "old");
    writeFile("bbs/target.txt", "old");
    fs::create_symlink("target.txt", "bbs/Link.txt");
    FaultyDisk disk;
    disk.failWhen(c.failing, c.code);
    try {
      run(c.command, disk);
      ADD_FAILURE() << "the failure went unreported";
    } catch (const FileError& error) {
      EXPECT_EQ(errorReport("TLYX-RPT", error), c.report);
    }
    EXPECT_TRUE(disk.failed());
    EXPECT_EQ(readFile("bbs/bull3.scr"), "old");
    EXPECT_FALSE(fs::exists("bbs/bull3.scr" + temporary));
    EXPECT_FALSE(fs::exists("bbs/NEW.TXT" + temporary));
  }
}

// A bulletin replaced keeps what it was: its permissions, and the links that lead to it
// (a link is written through, a file with a second name is written in place).
TEST_F(CreatorRun, ABulletinKeepsItsPermissionsAndItsLinks) {
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "this disk makes no symbolic links for us";
  const std::string ascii = expectedBulletin(StatsRecord{}, RenderMode::Ascii);
  writeFile("Tallyx.dat", "");
  writeFile("BULL3.TXT", "old");
  ::chmod("BULL3.TXT", 0604);
  fs::create_directory("board");
  writeFile("board/bull4.txt", "old");
  fs::create_symlink("board/bull4.txt", "BULL4.TXT");
  writeFile("BULL5.TXT", "old");
  fs::create_hard_link("BULL5.TXT", "board/bull5.txt");
  for (const char* command : {"B/BULL3.TXT", "B/BULL4.TXT", "B/BULL5.TXT"}) {
    ASSERT_EQ(run(command), ExitStatus::Done) << command;
  }
  struct stat info {};
  ASSERT_EQ(::stat("BULL3.TXT", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(readFile("BULL3.TXT"), ascii);
  EXPECT_TRUE(fs::is_symlink("BULL4.TXT"));
  EXPECT_EQ(readFile("board/bull4.txt"), ascii);
  EXPECT_EQ(readFile("board/bull5.txt"), ascii);
  EXPECT_EQ(fs::hard_link_count("BULL5.TXT"), 2u);
  EXPECT_EQ(listing(), (Names{"BULL3.TXT", "BULL4.TXT", "BULL5.TXT", "Tallyx.dat", "board"}));
}

// A bulletin or a history's CSV in a directory that takes no new file (a sysop's directory
// around a file he may write; root may do anything, so the refusal is injected) is written
// where it lies, and no file is tried beside it. It is the written file's directory that is
// asked, not the record's: one refused elsewhere leaves the file replaced whole.
TEST_F(CreatorRun, AFileWhoseDirectoryTakesNoNewFileIsWrittenWhereItLies) {
  const std::string temporary = temporaryName(systemDisk(), "");
  struct Case {
    bool bulletin;        // else the history's CSV
    const char* refused;  // the directory that takes no new file
    bool inPlace;
  };
  const Case cases[] = {
      {true, "bbs", true}, {true, ".", false}, {false, "bbs", true}, {false, ".", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bulletin ? "bulletin" : "CSV") + ", refused in " + c.refused);
    TempDir each;
    writeFile("Tallyx.dat", "");
    fs::create_directory("bbs");
    writeFile("bbs/out.txt", "old");
    FaultyDisk disk;
    disk.failWhen(std::string("probe ") + c.refused, EACCES);
    if (c.bulletin) {
      ASSERT_EQ(run("b/bbs/out.txt", disk), ExitStatus::Done);
      EXPECT_EQ(readFile("bbs/out.txt"), expectedBulletin(StatsRecord{}, RenderMode::Ascii));
    } else {
      ASSERT_EQ(writeHistoryCsv("bbs/out.txt", disk, {}), ExitStatus::Done);
      EXPECT_EQ(readFile("bbs/out.txt"), historyHeader() + "\r\n");
    }
    EXPECT_EQ(disk.failed(), c.inPlace);
    const auto& steps = disk.history();
    const bool triedBeside = std::any_of(steps.begin(), steps.end(), [&](const std::string& step) {
      return step.find("bbs/out.txt" + temporary) != std::string::npos;
    });
    EXPECT_EQ(triedBeside, !c.inPlace);
    EXPECT_EQ(listing(), (Names{"Tallyx.dat", "bbs"}));
  }
}

}  // namespace
}  // namespace tallyx::creator
