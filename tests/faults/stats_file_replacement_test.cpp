// Writing Tallyx.dat replaces it whole, so that no failure can tear the record, yet keeps
// what the file was: the bytes behind the record, its permissions, its name as found, and
// the links that point at it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/new_files.h"
#include "platform/replacement.h"
#include "store/stats_file.h"
#include "tests/support/disk_traits.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::FaultyDisk;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

std::string recordBytes(const StatsRecord& record) {
  const RecordBytes bytes = encode(record);
  return std::string(bytes.data(), bytes.size());
}

StatsRecord counted(Counter logons) {
  StatsRecord record;
  record.TotalLogons = logons;
  store(record.BbsName, "The Board");
  return record;
}

// The name this process writes the new record under before renaming it.
std::string ourTemporary() { return temporaryName(systemDisk(), "Tallyx.dat"); }

std::vector<std::string> listing() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// As the programs save it: with the answer of the record's directory found first.
void save(Disk& disk, const StatsRecord& record) {
  StatsFile file(disk, newFilesIn(disk, "."));
  file.write(record);
  file.close();
}

class StatsFileReplacement : public ::testing::Test {
 protected:
  TempDir dir;
  const std::string tail = "kept behind the record";
  const std::string old = recordBytes(counted(1));
  const std::string updated = recordBytes(counted(2));
};

TEST_F(StatsFileReplacement, KeepsTheBytesBehindTheRecordAndLeavesNothingElse) {
  writeFile("Tallyx.dat", old + tail);
  save(systemDisk(), counted(2));
  EXPECT_EQ(readFile("Tallyx.dat"), updated + tail);
  EXPECT_EQ(listing(), std::vector<std::string>{"Tallyx.dat"});
}

TEST_F(StatsFileReplacement, KeepsTheNameAsFoundAndThePermissions) {
  writeFile("TALLYX.DAT", old);
  ::chmod("TALLYX.DAT", 0640);
  save(systemDisk(), counted(2));
  EXPECT_EQ(readFile("TALLYX.DAT"), updated);
  if (testkit::namesDifferByCase()) {
    EXPECT_FALSE(std::filesystem::exists("Tallyx.dat"));
  }
  struct stat info {};
  ASSERT_EQ(::stat("TALLYX.DAT", &info), 0);
  if (testkit::kKeepsPermissionBits) {
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

TEST_F(StatsFileReplacement, ReadsTheNewRecordAfterWritingIt) {
  writeFile("Tallyx.dat", old);
  StatsFile file(systemDisk(), NewFiles::Taken);
  file.write(counted(2));
  EXPECT_EQ(file.read(), counted(2));
  file.close();
}

// A link is written through where it points, and a file with a second name is written in
// place, so that every name still shows the record.
TEST_F(StatsFileReplacement, WritesThroughSymbolicAndHardLinks) {
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "this disk makes no symbolic links for us";
  writeFile("elsewhere.dat", old + tail);
  std::filesystem::create_symlink("elsewhere.dat", "Tallyx.dat");
  save(systemDisk(), counted(2));
  EXPECT_TRUE(std::filesystem::is_symlink("Tallyx.dat"));
  EXPECT_EQ(readFile("elsewhere.dat"), updated + tail);

  std::filesystem::remove("Tallyx.dat");
  std::filesystem::create_hard_link("elsewhere.dat", "Tallyx.dat");
  save(systemDisk(), counted(3));
  EXPECT_EQ(readFile("elsewhere.dat"), recordBytes(counted(3)) + tail);
  EXPECT_EQ(std::filesystem::hard_link_count("Tallyx.dat"), 2u);
}

// A directory the sysop may not create files in, around a file he may write (root may do
// anything, so the refusal is injected): told so once, the record is written where it lies,
// and no file is so much as tried beside it.
TEST_F(StatsFileReplacement, WritesInPlaceWhereTheDirectoryTakesNoNewFile) {
  writeFile("Tallyx.dat", old + tail);
  Counter logons = 2;
  for (const int code : {EACCES, EPERM, EROFS}) {
    SCOPED_TRACE(code);
    FaultyDisk disk;
    disk.failWhen("probe .", code);
    save(disk, counted(logons));
    EXPECT_TRUE(disk.failed());
    EXPECT_EQ(readFile("Tallyx.dat"), recordBytes(counted(logons)) + tail);
    for (const std::string& step : disk.history())
      EXPECT_EQ(step.find(ourTemporary()), std::string::npos) << step;
    EXPECT_EQ(listing(), std::vector<std::string>{"Tallyx.dat"});
    ++logons;
  }
}

// Told that the directory takes a new file, the replacement reports whatever keeps it from
// making one, a refusal too: the answer is not asked again, and the record stays as it was.
TEST_F(StatsFileReplacement, AFileRefusedWhereTheDirectoryTookOneIsReported) {
  for (const int code : {EACCES, EPERM, ENOSPC}) {
    SCOPED_TRACE(code);
    writeFile("Tallyx.dat", old + tail);
    FaultyDisk disk;
    disk.failWhen("open " + ourTemporary(), code);
    try {
      save(disk, counted(2));
      ADD_FAILURE() << "the failure went unreported";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), code);
      EXPECT_EQ(error.path(), "Tallyx.dat");
    }
    EXPECT_EQ(readFile("Tallyx.dat"), old + tail);
    EXPECT_EQ(listing(), std::vector<std::string>{"Tallyx.dat"});
  }
}

// A DOS partition keeps no permissions, and some file systems cannot flush a directory:
// neither stops the write, whose new contents are in place all the same.
TEST_F(StatsFileReplacement, NeitherPermissionsNorTheDirectoryFlushCanStopTheWrite) {
  writeFile("Tallyx.dat", old + tail);
  const std::pair<const char*, int> refusals[] = {
      {"fchmod ", EPERM}, {"open .", EACCES}, {"fsync .", EINVAL}};
  Counter logons = 2;
  for (const auto& [operation, code] : refusals) {
    FaultyDisk disk;
    disk.failWhen(operation == std::string("fchmod ") ? operation + ourTemporary() : operation,
                  code);
    save(disk, counted(logons));
    EXPECT_TRUE(disk.failed()) << operation;
    EXPECT_EQ(readFile("Tallyx.dat"), recordBytes(counted(logons)) + tail) << operation;
    ++logons;
  }
}

#ifndef _WIN32  // Windows has no owners of the POSIX kind
// The record keeps its owner and group: a record that root wrote for the board's account must
// stay the account's. Where the new file cannot be given them, the record is written in place.
TEST_F(StatsFileReplacement, KeepsItsOwnerOrIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the record to another user";
  writeFile("Tallyx.dat", old + tail);
  ASSERT_EQ(::chown("Tallyx.dat", 65534, 65534), 0);
  save(systemDisk(), counted(2));
  struct stat info {};
  ASSERT_EQ(::stat("Tallyx.dat", &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(readFile("Tallyx.dat"), updated + tail);

  FaultyDisk disk;
  disk.failWhen("fchown " + ourTemporary(), EPERM);
  save(disk, counted(3));
  EXPECT_TRUE(disk.failed());
  struct stat after {};
  ASSERT_EQ(::stat("Tallyx.dat", &after), 0);
  EXPECT_EQ(after.st_ino, info.st_ino);  // the same file, written where it lies
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(readFile("Tallyx.dat"), recordBytes(counted(3)) + tail);
  EXPECT_EQ(listing(), std::vector<std::string>{"Tallyx.dat"});
}
#endif

// Whoever may create files in the board's directory can plant a name where the new record
// is made. Whatever stands there, and whether it is the name of this run or of another, the
// new record is made in a file of its own: nothing is written through a planted link, and
// Tallyx.dat ends a plain file with the new record.
TEST_F(StatsFileReplacement, ANamePlantedBesideTheRecordIsNeverWrittenThrough) {
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "this disk makes no symbolic links for us";
  const std::string victim = "precious";
  const std::string planted[] = {ourTemporary(), "Tallyx.dat.new", "Tallyx.dat.1.new"};
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    writeFile("Tallyx.dat", old + tail);
    writeFile("passwd", victim);
    std::filesystem::create_symlink("passwd", name);
    save(systemDisk(), counted(2));
    EXPECT_EQ(readFile("passwd"), victim);
    EXPECT_FALSE(std::filesystem::is_symlink("Tallyx.dat"));
    EXPECT_EQ(readFile("Tallyx.dat"), updated + tail);
    // A stale name of ours is gone; another run's is left alone.
    EXPECT_EQ(std::filesystem::is_symlink(name), name != ourTemporary());
    std::filesystem::remove(name);
    EXPECT_EQ(listing(), (std::vector<std::string>{"Tallyx.dat", "passwd"}));
    std::filesystem::remove("passwd");
  }
  // A dangling link: creating through it would make a file elsewhere.
  writeFile("Tallyx.dat", old);
  std::filesystem::create_symlink("/nonexistent-tallyx-target", ourTemporary());
  save(systemDisk(), counted(3));
  EXPECT_EQ(readFile("Tallyx.dat"), recordBytes(counted(3)));
  EXPECT_EQ(listing(), std::vector<std::string>{"Tallyx.dat"});
}

// A failure at any step of the replacement leaves the old record and no temporary file: a
// full disk when the file is made, when it is written or flushed, a refused rename.
TEST_F(StatsFileReplacement, AFailedReplacementLeavesTheOldRecordAndNothingElse) {
  const std::pair<std::string, int> failures[] = {{"open " + ourTemporary(), ENOSPC},
                                                  {"write " + ourTemporary(), ENOSPC},
                                                  {"fsync " + ourTemporary(), EIO},
                                                  {"close " + ourTemporary(), EIO},
                                                  {"rename " + ourTemporary(), EXDEV}};
  for (const auto& [operation, code] : failures) {
    SCOPED_TRACE(operation);
    writeFile("Tallyx.dat", old + tail);
    FaultyDisk disk;
    disk.failWhen(operation, code);
    try {
      save(disk, counted(2));
      ADD_FAILURE() << "the failure went unreported";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), code);
      EXPECT_EQ(error.path(), "Tallyx.dat");  // the sysop's file, not ours beside it
    }
    EXPECT_TRUE(disk.failed());
    EXPECT_EQ(readFile("Tallyx.dat"), old + tail);
    EXPECT_EQ(listing(), std::vector<std::string>{"Tallyx.dat"});
  }
}

// A save that fails once the old file is closed (its flush, its rename) leaves the file usable:
// the write that puts the run right, and the reads, go to the record that has the name.
TEST_F(StatsFileReplacement, IsUsableAfterAFailedReplacement) {
  for (const auto& [operation, code] :
       {std::pair<std::string, int>{"fsync " + ourTemporary(), EIO},
        std::pair<std::string, int>{"rename " + ourTemporary(), EXDEV}}) {
    SCOPED_TRACE(operation);
    writeFile("Tallyx.dat", old + tail);
    FaultyDisk disk;
    disk.failWhen(operation, code);
    StatsFile file(disk, NewFiles::Taken);
    EXPECT_THROW(file.write(counted(2)), FileError);
    EXPECT_EQ(file.read().TotalLogons, 1);
    file.write(counted(3));
    EXPECT_EQ(file.read().TotalLogons, 3);
    file.close();
    EXPECT_EQ(readFile("Tallyx.dat"), recordBytes(counted(3)) + tail);
  }
}

// Whoever may write the directory can rename the new file away once it has its temporary
// name (from the start where the file system makes no file without a name, else just before
// the rename) and put a link to any file in its place. The owner and permissions go to the
// file this run made, never to what its name leads to by then, and only that file is
// renamed into place: the replacement fails, the link's target and the record are as they
// were.
class SwappingDisk : public FaultyDisk {
 public:
  ssize_t write(int fd, const void* buffer, size_t size) override {
    const ssize_t n = FaultyDisk::write(fd, buffer, size);
    swapOnce();
    return n;
  }
  int linkAt(int fd, int directory, const std::string& name) override {
    const int result = FaultyDisk::linkAt(fd, directory, name);
    swapOnce();
    return result;
  }

 private:
  void swapOnce() {
    if (swapped_ || !std::filesystem::exists(ourTemporary())) return;
    swapped_ = true;
    std::filesystem::rename(ourTemporary(), "moved-away");
    std::filesystem::create_symlink("victim", ourTemporary());
  }
  bool swapped_ = false;
};

TEST_F(StatsFileReplacement, OnlyTheFileThisRunMadeTakesTheRecordsPlace) {
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "this disk makes no symbolic links for us";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "a file without a name until it is complete" : "a named file");
    writeFile("Tallyx.dat", old + tail);
    ::chmod("Tallyx.dat", 0666);
    writeFile("victim", "precious");
    ::chmod("victim", 0600);
    SwappingDisk disk;
    if (!unnamed) disk.failWhen("open " + ourTemporary(), EOPNOTSUPP);
    try {
      save(disk, counted(2));
      ADD_FAILURE() << "the swap went unnoticed";
    } catch (const FileError& error) {
      EXPECT_EQ(error.operation(), FileOperation::Replace);
      EXPECT_EQ(error.path(), "Tallyx.dat");
    }
    EXPECT_EQ(readFile("victim"), "precious");
    struct stat info {};
    ASSERT_EQ(::stat("victim", &info), 0);
    if (testkit::kKeepsPermissionBits) {
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(std::filesystem::is_symlink("Tallyx.dat"));
    EXPECT_EQ(readFile("Tallyx.dat"), old + tail);
    std::filesystem::remove(ourTemporary());
    std::filesystem::remove("moved-away");
  }
}

// Where the file system allows, the new record has no name until it is complete: a run
// stopped while it writes or flushes it leaves nothing beside the record.
TEST_F(StatsFileReplacement, TheNewRecordHasNoNameUntilItIsComplete) {
  struct Probe : FaultyDisk {
    bool namedEarly = false;
    int fsync(int fd) override {
      namedEarly = namedEarly || std::filesystem::exists(ourTemporary());
      return FaultyDisk::fsync(fd);
    }
  } probe;
  writeFile("Tallyx.dat", old + tail);
  save(probe, counted(2));
  EXPECT_EQ(readFile("Tallyx.dat"), updated + tail);
  const auto& steps = probe.history();
  if (std::find(steps.begin(), steps.end(), "link " + ourTemporary()) == steps.end()) {
    GTEST_SKIP() << "this file system makes no file without a name";
  }
  EXPECT_FALSE(probe.namedEarly);
}

#ifndef _WIN32  // tests/windows/ has the same with the processes of Windows
// A run killed in the middle of a replacement leaves its temporary file. The next run on the
// same host removes those whose process is gone; a live run's, another host's, and a name
// that is no plain file (a link, which a run never made) stay.
TEST_F(StatsFileReplacement, TheTemporaryFilesOfEndedRunsAreRemoved) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string host = systemDisk().hostName();
  const std::string ended = "Tallyx.dat." + host + "." + std::to_string(child) + ".new";
  const std::string live = "Tallyx.dat." + host + "." + std::to_string(::getppid()) + ".new";
  const std::string elsewhere = "Tallyx.dat.another-host." + std::to_string(child) + ".new";
  const std::string linked = "Tallyx.dat." + host + "." + std::to_string(child + 1) + ".new";
  writeFile("Tallyx.dat", old);
  for (const std::string& name : {ended, live, elsewhere}) writeFile(name, "half");
  if (testkit::symbolicLinksWork()) std::filesystem::create_symlink("Tallyx.dat", linked);
  save(systemDisk(), counted(2));
  EXPECT_FALSE(std::filesystem::exists(ended));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
  if (testkit::symbolicLinksWork()) {
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
  }
  EXPECT_EQ(readFile("Tallyx.dat"), updated);
}
#endif

}  // namespace
}  // namespace tallyx
