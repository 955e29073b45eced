// Which file found under one of the programs' names is believed: a regular file of one name
// made by someone who may write the record. Files of other owners need root to make.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "store/own_files.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::TempDir;
using testkit::writeFile;

// Users and a group no system account has, so that no group database lists them.
constexpr uid_t kSysop = 4242;
constexpr uid_t kStranger = 4343;
constexpr gid_t kBoardGroup = 4444;
constexpr gid_t kStrangersGroup = 4545;

struct TrustCase {
  const char* what;
  const char* name;      // the file under one of the programs' names
  int recordMode;        // -1: no record yet
  mode_t directoryMode;  // the directory's (owned by the sysop, of the board's group)
  uid_t owner;           // the file's owner and group
  gid_t group;
  bool secondName;  // a hard link beside it
  const char* why;  // nullptr: believed
};

const TrustCase kCases[] = {
    {"the record's owner's", "Tallyx.lck", 0644, 0755, kSysop, kSysop, false, nullptr},
    {"root's", "Tallyx.jnl", 0644, 01777, 0, 0, false, nullptr},
    {"a stranger's", "Tallyx.jnl", 0644, 01777, kStranger, kStrangersGroup, false,
     "Tallyx.jnl belongs to 4343, who may not write Tallyx.dat"},
    {"a stranger's beside a record anyone may write", "Tallyx.pos", 0666, 01777, kStranger,
     kStrangersGroup, false, nullptr},
    {"of the writing group, where only the group may make names", "Tallylog.lck", 0664, 02775,
     kStranger, kBoardGroup, false, nullptr},
    {"of the writing group, where anyone may make names", "Tallylog.lck", 0664, 03777, kStranger,
     kBoardGroup, false, "Tallylog.lck belongs to 4343, who may not write Tallyx.dat"},
    {"of the group, beside a record the group may not write", "Tallyx.lck", 0644, 02775, kStranger,
     kBoardGroup, false, "Tallyx.lck belongs to 4343, who may not write Tallyx.dat"},
    {"the directory's owner's, before any record", "Tallyx.lck", -1, 01777, kSysop, kSysop, false,
     nullptr},
    {"a stranger's, before any record", "Tallyx.lck", -1, 01777, kStranger, kStrangersGroup, false,
     "Tallyx.lck belongs to 4343, who may not write Tallyx.dat"},
    {"with a second name", "Tallyx.lck", 0644, 0755, kSysop, kSysop, true,
     "Tallyx.lck has 2 names (a hard link to a file of 4242's)"},
    {"the record with a second name, where only its owner makes names", "Tallyx.dat", 0644, 0755,
     kSysop, kSysop, true, nullptr},
    {"the record with a second name, where anyone makes names", "Tallyx.dat", 0644, 01777, kSysop,
     kSysop, true, "Tallyx.dat has 2 names (a hard link to a file of 4242's)"},
};

TEST(OwnFileTrust, BelievesOnlyTheRecordWritersPlainFilesOfOneName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files other owners";
  for (const TrustCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(::chown(".", kSysop, kBoardGroup), 0);
    ASSERT_EQ(::chmod(".", c.directoryMode), 0);
    if (c.recordMode >= 0 && std::string(c.name) != "Tallyx.dat") {
      writeFile("Tallyx.dat", "");
      ASSERT_EQ(::chown("Tallyx.dat", kSysop, kBoardGroup), 0);
      ASSERT_EQ(::chmod("Tallyx.dat", static_cast<mode_t>(c.recordMode)), 0);
    }
    writeFile(c.name, "");
    ASSERT_EQ(::chown(c.name, c.owner, c.group), 0);
    if (std::string(c.name) == "Tallyx.dat") {
      ASSERT_EQ(::chmod(c.name, static_cast<mode_t>(c.recordMode)), 0);
    }
    if (c.secondName) {
      ASSERT_EQ(::link(c.name, "second"), 0);
    }
    struct stat info {};
    ASSERT_EQ(::lstat(c.name, &info), 0);
    const std::optional<std::string> why = whyNotOurs(systemDisk(), c.name, info);
    EXPECT_EQ(why.value_or("believed"), c.why != nullptr ? c.why : "believed");
  }
}

}  // namespace
}  // namespace tallyx
