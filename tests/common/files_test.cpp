#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk.h"
#include "platform/dos_names.h"
#include "platform/file.h"
#include "platform/same_file.h"
#include "tests/support/disk_traits.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::FaultyDisk;
using testkit::TempDir;
using testkit::readFile;
using testkit::writeFile;

TEST(DosNames, FindsANameWhateverItsCase) {
  TempDir dir;
  if (!testkit::namesDifferByCase()) GTEST_SKIP() << "this disk finds names in any case itself";
  writeFile("TALLYX.DAT", "x");
  std::filesystem::create_directories("bbs/Bulletin");
  writeFile("bbs/Bulletin/bull3.scr", "x");
  Disk& disk = systemDisk();

  EXPECT_EQ(findAsDos(disk, "Tallyx.dat"), "TALLYX.DAT");
  EXPECT_EQ(findAsDos(disk, "BBS/BULLETIN/BULL3.SCR"), "bbs/Bulletin/bull3.scr");
  // Only the spelling of names that exist is corrected; the leading "./", the doubled slash and
  // the trailing slash come back as given.
  EXPECT_EQ(findAsDos(disk, "./BBS//bulletin/"), "./bbs//Bulletin/");
  EXPECT_EQ(findAsDos(disk, (dir.path() / "BBS/BULL4.SCR").string()),
            (dir.path() / "bbs/BULL4.SCR").string());  // a new file keeps its name as given
  // NEW does not exist, so nothing below it can be matched, and the last part keeps its spelling
  // although a TALLYX.DAT lies in the starting directory.
  EXPECT_EQ(findAsDos(disk, "NEW/Sub/TALLYX.DAT"), "NEW/Sub/TALLYX.DAT");
}

TEST(DosNames, AnExactMatchComesFirst) {
  TempDir dir;
  // The three names below differ only in case; on a disk that folds case they would all be one
  // file.
  if (!testkit::namesDifferByCase()) GTEST_SKIP() << "this disk finds names in any case itself";
  writeFile("TALLYX.DAT", "upper");
  writeFile("Tallyx.dat", "exact");
  writeFile("tallyx.DAT", "other");
  // By byte order TALLYX.DAT would win here, since 'A' (65) sorts before 'a' (97), so this shows
  // that the exact name is tried first.
  EXPECT_EQ(findAsDos(systemDisk(), "Tallyx.dat"), "Tallyx.dat");
  EXPECT_EQ(findAsDos(systemDisk(), "tallyx.dat"), "TALLYX.DAT");  // first by byte order
}

// A directory read that fails part-way (readdir's EOVERFLOW on a 32-bit build, an I/O error)
// may have hidden the very name looked for: the name as typed would then make a second file
// beside the real one. It is a failure to read that directory. A directory we may pass
// through but not read offers no names, and the name is kept as given.
TEST(DosNames, ADirectoryThatCannotBeReadIsAFileErrorNotANewName) {
  TempDir dir;
  if (!testkit::namesDifferByCase()) GTEST_SKIP() << "this disk finds names in any case itself";
  std::filesystem::create_directories("bbs");
  writeFile("bbs/ACTIVITY.LOG", "x");
  struct Case {
    std::string failing;  // the directory whose listing fails
    int code;
    std::string path;
    std::string reported;  // the FileError's path; empty: no error, the path kept as given
  };
  for (const Case& c :
       {Case{".", EOVERFLOW, "Bbs/ACTIVITY.LOG", "."},
        Case{"bbs/", EIO, "Bbs/activity.log", "bbs/"}, Case{".", EACCES, "Bbs/ACTIVITY.LOG", ""}}) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.code));
    FaultyDisk disk;
    disk.failListing(c.failing, c.code);
    try {
      EXPECT_EQ(findAsDos(disk, c.path), c.path);
      EXPECT_EQ(c.reported, "") << "no failure";
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), c.reported);
      EXPECT_EQ(error.operation(), FileOperation::Read);
      EXPECT_EQ(error.code(), c.code);
    }
  }
  std::vector<std::string> names;
  EXPECT_EQ(systemDisk().list("gone", names), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(systemDisk().list("bbs", names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"ACTIVITY.LOG"});
}

TEST(File, OpensAnExistingFileInAnyCaseAndCreatesNewOnesAsNamed) {
  TempDir dir;
  writeFile("ACTIVITY.LOG", "old\r\n");
  {
    File log(systemDisk(), "activity.log", File::Mode::Append);
    log.write("new\r\n");
    log.close();
  }
  EXPECT_EQ(readFile("ACTIVITY.LOG"), "old\r\nnew\r\n");
  // Where the disk folds case, exists("activity.log") would find ACTIVITY.LOG itself and prove
  // nothing.
  if (testkit::namesDifferByCase()) {
    EXPECT_FALSE(std::filesystem::exists("activity.log"));
  }

  // Nothing is written to this file, so opening it in Replace mode must be enough to create it.
  File bulletin(systemDisk(), "BULL3.SCR", File::Mode::Replace);
  bulletin.close();
  EXPECT_TRUE(std::filesystem::exists("BULL3.SCR"));
}

// A board's log grows past 2 and 4 GiB, and the log's lock lies far behind any end
// (1 << 62): a file's offsets have 64 bits in every build, a 32-bit one too, where a log
// past 2 GiB would not open (EOVERFLOW) and the lock byte would be cut to another (0) than
// a 64-bit run locks. The file is sparse: it takes no room.
TEST(File, OffsetsPastFourGibibytesAndALockFarBehindTheEnd) {
  TempDir dir;
  constexpr std::uint64_t kSize = std::uint64_t{5} << 30;
  constexpr std::uint64_t kLockByte = std::uint64_t{1} << 62;
  {
    File log(systemDisk(), "ACTIVITY.LOG", File::Mode::ReadAppend);
    log.truncate(kSize);
  }
  File log(systemDisk(), "ACTIVITY.LOG", File::Mode::ReadAppend);
  EXPECT_EQ(static_cast<std::uint64_t>(log.identity().st_size), kSize);
  log.write("2400 BAUD\r\n");
  EXPECT_EQ(log.position(), kSize + 11);
  char line[11] = {};
  ASSERT_EQ(log.readAt(kSize, line, sizeof line), sizeof line);
  EXPECT_EQ(std::string(line, sizeof line), "2400 BAUD\r\n");

  ASSERT_TRUE(log.tryLock(kLockByte));
  File other(systemDisk(), "ACTIVITY.LOG", File::Mode::ReadAppend);
  EXPECT_TRUE(other.lockedElsewhere(kLockByte));
  EXPECT_FALSE(other.lockedElsewhere(0));
  EXPECT_FALSE(other.lockedElsewhere(kLockByte + 1));
}

TEST(File, AFailedOpenReportsFileOperationAndSystemCode) {
  TempDir dir;
  try {
    File log(systemDisk(), "NO/SUCH/DIR/ACTIVITY.LOG", File::Mode::Append);
    // Without this line a constructor that did not throw would let the test pass with none of the
    // checks in the handler run.
    FAIL() << "opened a file in a directory that does not exist";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), "NO/SUCH/DIR/ACTIVITY.LOG");
    EXPECT_EQ(error.operation(), FileOperation::Open);
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_EQ(errorReport("TALLYX", error),
              "TALLYX: cannot open NO/SUCH/DIR/ACTIVITY.LOG: error 2 (No such file or directory)");
  }
}

// The report names what failed in the sysop's words, whichever step of the file it was.
TEST(FileError, EachOperationIsNamedInTheReport) {
  // The system code stays at EIO, which is 5, so the verb is the only part of the report that
  // changes from case to case.
  const std::pair<FileOperation, std::string> cases[] = {
      {FileOperation::Open, "cannot open Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Read, "cannot read Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Write, "cannot write Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Flush, "cannot flush Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Close, "cannot close Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Examine, "cannot examine Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Replace, "cannot replace Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Lock, "cannot lock Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::CutBack, "cannot cut back Tallyx.dat: error 5 (Input/output error)"},
      {FileOperation::Remove, "cannot remove Tallyx.dat: error 5 (Input/output error)"},
  };
  for (const auto& [operation, report] : cases) {
    EXPECT_EQ(FileError("Tallyx.dat", operation, EIO).what(), report);
  }
  // Given a text instead of a system code, the report puts that text where the "error N" part
  // would stand.
  EXPECT_STREQ(FileError("tallyx.dat", FileOperation::Write, "it is the statistics file").what(),
               "cannot write tallyx.dat: it is the statistics file");
}

TEST(File, PartialWritesAreCompletedAndAWriteOfNothingIsAnError) {
  TempDir dir;
  // Writes of at most 3 bytes each; once full, a write takes nothing and says so.
  FaultyDisk disk;
  disk.writeLimit = 3;
  disk.capacity = 1000;
  disk.fullCode = 0;
  {
    File file(disk, "out.txt", File::Mode::Replace);
    // Ten bytes at 3 a write need at least four writes: 3, 3, 3 and 1.
    file.write("0123456789");
  }
  EXPECT_EQ(readFile("out.txt"), "0123456789");

  // Ten bytes cannot fit into 4, so sooner or later a write takes nothing. A loop that simply
  // tried the rest again would never end; the exception is what stops it.
  disk.capacity = 4;
  File file(disk, "out.txt", File::Mode::Replace);
  EXPECT_THROW(file.write("0123456789"), FileError);
}

TEST(File, ReadsOfAWriteOnlyPlaceFail) {
  TempDir dir;
  std::filesystem::create_directory("adir");
  // The throw is expected from the constructor, because a directory cannot be opened for writing.
  EXPECT_THROW(File(systemDisk(), "adir", File::Mode::ReadWrite), FileError);
}

// One file under two names, however the second was made; two files are never one, even
// with the same bytes; a name that leads nowhere is no file at all.
TEST(SameFile, FollowsCaseAndLinksToTheFileItself) {
  TempDir dir;
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "this disk makes no symbolic links for us";
  writeFile("Tallyx.dat", "record");
  writeFile("copy.dat", "record");
  std::filesystem::create_directory("bbs");
  // A relative link target is resolved from the directory that holds the link, hence the "../" to
  // get out of bbs.
  std::filesystem::create_symlink("../Tallyx.dat", "bbs/stats.scr");
  // A hard link has no target path to follow, so comparing resolved names would not reveal this
  // pair as one file.
  std::filesystem::create_hard_link("Tallyx.dat", "bbs/hard.scr");
  std::filesystem::create_symlink("nowhere", "dangling");
  struct Case {
    const char* one;
    const char* other;
    bool same;
  };
  // Equal names are not enough: "missing" against itself is false because no file is there.
  // BBS/STATS.SCR needs both steps, first the match in another case and then the link.
  const Case cases[] = {
      {"Tallyx.dat", "Tallyx.dat", true},   {"TALLYX.DAT", "Tallyx.dat", true},
      {"./Tallyx.dat", "Tallyx.dat", true}, {"BBS/STATS.SCR", "Tallyx.dat", true},
      {"bbs/hard.scr", "Tallyx.dat", true}, {"copy.dat", "Tallyx.dat", false},
      {"bbs", "Tallyx.dat", false},         {"missing", "Tallyx.dat", false},
      {"missing", "missing", false},        {"dangling", "nowhere", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isSameFile(systemDisk(), c.one, c.other), c.same) << c.one << " and " << c.other;
  }
}

}  // namespace
}  // namespace tallyx
