// Writing Tallyx.dat replaces it whole, so that no failure can tear the record, yet keeps
// what the file was: the bytes behind the record, its permissions, its name as found, and
// the links that point at it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/faulty_disk.h"
#include "record/stats_file.h"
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

void save(Disk& disk, const StatsRecord& record) {
  StatsFile file(disk);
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
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Tallyx.dat"});
}

TEST_F(StatsFileReplacement, KeepsTheNameAsFoundAndThePermissions) {
  writeFile("TALLYX.DAT", old);
  ::chmod("TALLYX.DAT", 0640);
  save(systemDisk(), counted(2));
  EXPECT_EQ(readFile("TALLYX.DAT"), updated);
  EXPECT_FALSE(std::filesystem::exists("Tallyx.dat"));  // on a case-sensitive disk
  struct stat info {};
  ASSERT_EQ(::stat("TALLYX.DAT", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(StatsFileReplacement, ReadsTheNewRecordAfterWritingIt) {
  writeFile("Tallyx.dat", old);
  StatsFile file(systemDisk());
  file.write(counted(2));
  EXPECT_EQ(file.read(), counted(2));
  file.close();
}

// A link is written through where it points, and a file with a second name is written in
// place, so that every name still shows the record.
TEST_F(StatsFileReplacement, WritesThroughSymbolicAndHardLinks) {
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
// anything, so the refusal is injected).
TEST_F(StatsFileReplacement, WritesInPlaceWhereNoFileMayBeCreatedBesideIt) {
  writeFile("Tallyx.dat", old + tail);
  for (const int code : {EACCES, EPERM}) {
    FaultyDisk disk;
    disk.failWhen("open Tallyx.dat.new", code);
    save(disk, counted(2));
    EXPECT_TRUE(disk.failed());
    EXPECT_EQ(readFile("Tallyx.dat"), updated + tail);
  }
  // Any other failure there is the disk's own, and reported.
  FaultyDisk full;
  full.failWhen("open Tallyx.dat.new", ENOSPC);
  try {
    save(full, counted(3));
    FAIL() << "a full disk went unreported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), ENOSPC);
  }
  EXPECT_EQ(readFile("Tallyx.dat"), updated + tail);
}

// A DOS partition keeps no permissions, and some file systems cannot flush a directory:
// neither stops the write, whose new contents are in place all the same.
TEST_F(StatsFileReplacement, NeitherPermissionsNorTheDirectoryFlushCanStopTheWrite) {
  writeFile("Tallyx.dat", old + tail);
  const std::pair<const char*, int> refusals[] = {
      {"chmod Tallyx.dat.new", EPERM}, {"open .", EACCES}, {"fsync .", EINVAL}};
  Counter logons = 2;
  for (const auto& [operation, code] : refusals) {
    FaultyDisk disk;
    disk.failWhen(operation, code);
    save(disk, counted(logons));
    EXPECT_TRUE(disk.failed()) << operation;
    EXPECT_EQ(readFile("Tallyx.dat"), recordBytes(counted(logons)) + tail) << operation;
    ++logons;
  }
}

}  // namespace
}  // namespace tallyx
