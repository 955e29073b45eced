// The names under which a log rotated away is looked for, and the look itself: a file there
// is believed by its bytes, and only when it is a plain file of one name made by someone who
// may write the record.
#include "reporter/rotated_logs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/file.h"
#include "store/log_bytes.h"
#include "tests/support/disk_traits.h"
#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

using testkit::TempDir;

// A name passes, in any letter case, when a rotation's ending follows either the whole log name or
// the name without its extension: a dot and one digit, a hyphen and 8 or 10 digits, or .old or
// .bak. The near misses fix the edges: two digits after the dot, 7 or 9 digits after the hyphen,
// and a further ending such as .gz are refused.
TEST(RotatedLogs, AreTheLogsNameWithARotationsEnding) {
  const struct {
    const char* name;
    bool rotated;
  } cases[] = {
      {"ACTIVITY.LOG.0", true},
      {"ACTIVITY.LOG.9", true},
      {"activity.log.1", true},
      {"ACTIVITY.LOG-20261222", true},
      {"ACTIVITY.LOG-2026122221", true},
      {"ACTIVITY.LOG.old", true},
      {"Activity.Log.BAK", true},
      {"ACTIVITY.1", true},
      {"ACTIVITY.OLD", true},
      {"ACTIVITY-20261222", true},
      {"ACTIVITY.LOG", false},
      {"ACTIVITY.LOG.10", false},
      {"ACTIVITY.LOG.1.gz", false},
      {"ACTIVITY.LOG-2026122", false},
      {"ACTIVITY.LOG-202612222", false},
      {"ACTIVITY.LOG-2026122x", false},
      {"ACTIVITY.LOG.a", false},
      {"ACTIVITY.LOG.older", false},
      {"ACTIVITY.LOGX", false},
      {"NODE2.LOG.1", false},
      {".1", false},
      {"ACTIVITY.LOG_1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRotatedName(c.name, "ACTIVITY.LOG"), c.rotated) << c.name;
}

// "wb" empties a file that is already there but keeps its owner and its other names. A failed
// ASSERT_NE leaves only this helper; the calling test goes on.
void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The steps build on each other: each removes or renames what the one before left, so that at most
// one file in bbs can be the answer. Reordering them changes what is being tested.
TEST(RotatedLogs, OnlyAPlainFileOfOneNameHoldingTheBytesIsTheJournalsLog) {
  TempDir dir;
  std::filesystem::create_directory("bbs");
  const std::string counted = "21:00 CALLER LOGGED ON AT 2400 BAUD\r\n";
  writeFile("bbs/ACTIVITY.LOG.1", counted);
  Journal journal;
  journal.logPath = "bbs/ACTIVITY.LOG";
  {
    File log(systemDisk(), "bbs/ACTIVITY.LOG.1", File::Mode::Read);
    // Both fingerprints are taken at 37, the length of the whole line with its CR LF, so the
    // journal describes a log counted to its end.
    journal.head = headOf(log, counted.size());
    journal.counted = tailBefore(log, counted.size());
  }
  journal.startOffset = 0;
  writeFile("bbs/ACTIVITY.LOG", "a new log\r\n");
  // This name is a valid rotation too, so only its bytes can rule it out.
  writeFile("bbs/ACTIVITY.LOG.0", "another night's log\r\n");
  EXPECT_EQ(findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal), "bbs/ACTIVITY.LOG.1");
  std::filesystem::remove("bbs/ACTIVITY.LOG.1");
  EXPECT_EQ(findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal), std::nullopt);
  // Skipping here leaves the checks above in force; the rest needs links, and the calls that make
  // them throw where they fail.
  if (!testkit::symbolicLinksWork()) GTEST_SKIP() << "no links on this file system";

  writeFile("bbs/ACTIVITY.LOG.2", counted);  // the same bytes, under a second name too
  // "hard link" is no rotated name itself. It matters only because it raises the link count of
  // ACTIVITY.LOG.2 to two; removing it below makes the same file acceptable again.
  std::filesystem::create_hard_link("bbs/ACTIVITY.LOG.2", "bbs/hard link");
  EXPECT_EQ(findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal), std::nullopt)
      << "a file of two names is no rotated log to finish";
  std::filesystem::remove("bbs/hard link");
  EXPECT_EQ(findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal), "bbs/ACTIVITY.LOG.2");
  std::filesystem::remove("bbs/ACTIVITY.LOG.2");
  writeFile("bbs/elsewhere", counted);
  // A relative target is resolved from the link's own directory, so this one points to
  // bbs/elsewhere, which holds the right bytes.
  std::filesystem::create_symlink("elsewhere", "bbs/ACTIVITY.LOG.3");
  EXPECT_EQ(findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal), std::nullopt)
      << "a link under a rotated name is no rotated log";
  std::filesystem::remove("bbs/ACTIVITY.LOG.3");
  std::filesystem::rename("bbs/elsewhere", "bbs/activity.log.3");
  EXPECT_EQ(findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal), "bbs/activity.log.3");
}

#ifndef _WIN32
// A journal of a stopped run over `counted`, the log it covers at bbs/ACTIVITY.LOG.
Journal journalOver(const std::string& counted) {
  // Written outside bbs, so this copy is not beside the log when rotated names are looked for. The
  // caller's TempDir must already exist.
  writeFile("counted.tmp", counted);
  Journal journal;
  journal.logPath = "bbs/ACTIVITY.LOG";
  File log(systemDisk(), "counted.tmp", File::Mode::Read);
  journal.head = headOf(log, counted.size());
  journal.counted = tailBefore(log, counted.size());
  journal.startOffset = 0;
  return journal;
}
#endif

TEST(RotatedLogs, ARotatedLogIsBelievedOnlyWhenItsMakerMayWriteTheRecord) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no owners of files to tell apart";
#else
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files other owners";
  // Users no system account has; the record is the sysop's, which only he may write.
  constexpr uid_t kSysop = 4242;
  constexpr uid_t kStranger = 4343;
  TempDir dir;
  std::filesystem::create_directory("bbs");
  writeFile("Tallyx.dat", "");
  ASSERT_EQ(::chown("Tallyx.dat", kSysop, kSysop), 0);
  // The mode is set outright, so the umask cannot matter: group and others may read the record,
  // but not write it.
  ASSERT_EQ(::chmod("Tallyx.dat", 0644), 0);
  const std::string counted = "21:00 CALLER LOGGED ON AT 2400 BAUD\r\n";
  const Journal journal = journalOver(counted);
  writeFile("bbs/ACTIVITY.LOG", "a new log\r\n");
  // Each call rewrites the same file, which also renews its modification time, and then hands it
  // to the owner given. EXPECT_EQ is used because a fatal assertion cannot return from a lambda
  // that yields a value.
  const auto foundWithOwner = [&](uid_t owner) {
    writeFile("bbs/ACTIVITY.LOG.1", counted);
    EXPECT_EQ(::chown("bbs/ACTIVITY.LOG.1", owner, owner), 0);
    return findJournalsLog(systemDisk(), "bbs/ACTIVITY.LOG", journal);
  };
  EXPECT_EQ(foundWithOwner(kStranger), std::nullopt)
      << "the copy of a user who may not write the record holds the bytes, and is no log of ours";
  EXPECT_EQ(foundWithOwner(kSysop), "bbs/ACTIVITY.LOG.1") << "the record's owner's copy";
  EXPECT_EQ(foundWithOwner(0), "bbs/ACTIVITY.LOG.1") << "root's copy, logrotate's";

  // A stranger's copy written after the sysop's, which is otherwise the one taken, is passed
  // over: the sysop's is found.
  writeFile("bbs/ACTIVITY.LOG-20261222", counted);
  ASSERT_EQ(::chown("bbs/ACTIVITY.LOG-20261222", kSysop, kSysop), 0);
  // Access and modification time are both set to a moment in 2001, so the copy written by the next
  // call is certainly the newer one.
  const struct timespec earlier[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "bbs/ACTIVITY.LOG-20261222", earlier, 0), 0);
  EXPECT_EQ(foundWithOwner(kStranger), "bbs/ACTIVITY.LOG-20261222");
#endif
}

TEST(RotatedLogs, AtMostThirtyTwoNamesAreLookedAt) {
  TempDir dir;
  // Forty nights of logrotate's dates, and two names that are no rotation.
  for (int night = 0; night < 40; ++night) {
    char name[32];
    // Nights 0 to 27 give 1101 to 1128 and nights 28 to 39 give 1201 to 1212: forty different
    // names, all real dates.
    std::snprintf(name, sizeof name, "ACTIVITY.LOG-2026%02d%02d", 11 + night / 28, 1 + night % 28);
    writeFile(name, "x");
  }
  writeFile("ACTIVITY.LOG.1.gz", "x");
  writeFile("NODE2.LOG.1", "x");
  const std::vector<std::string> names = rotatedNamesBeside(systemDisk(), "ACTIVITY.LOG");
  // Forty names qualify, so the limit itself must be reached. Which of them are kept, and in what
  // order, is not tested.
  EXPECT_EQ(names.size(), kMostRotatedNames);
  for (const std::string& name : names) EXPECT_TRUE(isRotatedName(name, "ACTIVITY.LOG")) << name;
}

}  // namespace
}  // namespace tallyx::reporter
