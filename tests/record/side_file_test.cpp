// The journal and the resume points are read and replaced by the same steps, and differ by
// their policy alone: a journal that is not whole is refused as damaged (its stopped run's
// stretch would otherwise be lost) and another user's is refused; a resume point file that is
// not whole, or another user's, is no point at all. A journal is on the disk before the log
// is marked; the resume points are flushed only when asked.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/refusal.h"
#include "platform/disk.h"
#include "store/journal.h"
#include "store/resume_file.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

const char* const kWhole = "read whole";
const char* const kNone = "none";

Journal aJournal() {
  Journal journal;
  journal.logPath = "ACTIVITY.LOG";
  journal.head = {0, 10, 1};
  journal.counted = {0, 10, 2};
  journal.startOffset = 3;
  journal.countedLines = 4;
  return journal;
}

const std::vector<LogResumePoint> kPoints = {
    {{0, 10, 1}, {0, 10, 2}, {10, 75, 3}, {85, 55, 4}, 5, "ACTIVITY.LOG"}};

// What reading gives, as the table says it: kWhole, kNone or the refusal.
template <class Read>
std::string outcomeOf(Read read) {
  try {
    return read() ? kWhole : kNone;
  } catch (const Refusal& refusal) {
    return refusal.what();
  }
}

std::string journalRead() {
  return outcomeOf([] {
    const std::optional<Journal> journal = readJournal(systemDisk());
    if (journal) {
      EXPECT_EQ(*journal, aJournal());
    }
    return journal.has_value();
  });
}

std::string pointsRead() {
  return outcomeOf([] {
    const std::vector<LogResumePoint> points = readResumePoints(systemDisk());
    if (!points.empty()) {
      EXPECT_EQ(points, kPoints);
    }
    return !points.empty();
  });
}

#ifndef _WIN32  // FIFOs, links made freely, and files of other users are POSIX's
void makeLink(const std::string& name, const std::string& whole) {
  writeFile("elsewhere", whole);
  std::filesystem::create_symlink("elsewhere", name);
}

void makeSecondName(const std::string& name, const std::string& whole) {
  writeFile(name, whole);
  std::filesystem::create_hard_link(name, name + ".second");
}
#endif

struct Found {
  const char* what;
  std::function<void(const std::string& name, const std::string& whole)> make;
  const char* journal;  // kWhole, kNone, or the refusal's beginning
  const char* points;
};

const std::string kStretchLost = "; the stretch it covers may be counted twice; remove it to go on";

TEST(SideFiles, ReadWhatTheirPolicySays) {
  const Found cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}, kNone, kNone},
      {"the file whole", [](const std::string& n, const std::string& w) { writeFile(n, w); },
       kWhole, kWhole},
      {"an empty file", [](const std::string& n, const std::string&) { writeFile(n, ""); },
       "Tallyx.jnl is damaged: it is empty", kNone},
      {"a file cut short",
       [](const std::string& n, const std::string& w) { writeFile(n, w.substr(0, w.size() - 1)); },
       "Tallyx.jnl is damaged: its checksum does not match (cut short or changed)", kNone},
#ifndef _WIN32  // FIFOs, links made freely, and files of other users are POSIX's
      {"a link to a whole file", makeLink, "Tallyx.jnl is damaged: it is a link or no plain file",
       kNone},
      {"a file with a second name", makeSecondName,
       "Tallyx.jnl has 2 names (a hard link to a file of ", kNone},
      {"a FIFO",
       [](const std::string& n, const std::string&) { ASSERT_EQ(mkfifo(n.c_str(), 0600), 0); },
       "Tallyx.jnl is not a regular file (a pipe, a device or a directory)",
       "Tallyx.pos is not a regular file (a pipe, a device or a directory)"},
#endif
  };
  for (const Found& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    c.make(kJournalName, encodeJournal(aJournal()));
    c.make(kResumePointName, encodeResumePoints(kPoints));
    EXPECT_TRUE(journalRead().starts_with(c.journal)) << journalRead();
    EXPECT_TRUE(pointsRead().starts_with(c.points)) << pointsRead();
    // Damage is refused with what it costs.
    if (std::string(c.journal).find("damaged") != std::string::npos) {
      EXPECT_TRUE(journalRead().ends_with(kStretchLost)) << journalRead();
    }
  }
}

// The flushes a replacement made: the file's and its directory's, or none.
int flushesOf(const std::function<void(Disk&)>& replace) {
  testkit::FaultyDisk disk;
  replace(disk);
  int flushes = 0;
  for (const std::string& operation : disk.history())
    if (operation.starts_with("fsync ")) ++flushes;
  return flushes;
}

TEST(SideFiles, AreReplacedWholeAndFlushedAsTheirPolicySays) {
  const TempDir dir;
  EXPECT_EQ(
      flushesOf([](Disk& disk) { EXPECT_TRUE(writeJournal(disk, aJournal(), NewFiles::Taken)); }),
      2);
  EXPECT_EQ(journalRead(), kWhole);
  EXPECT_EQ(flushesOf([](Disk& disk) { writeResumePoints(disk, kPoints, NewFiles::Taken); }), 0);
  EXPECT_EQ(pointsRead(), kWhole);
  EXPECT_EQ(flushesOf([](Disk& disk) {
              writeResumePoints(disk, kPoints, NewFiles::Taken, /*flushed=*/true);
            }),
            2);
  EXPECT_EQ(pointsRead(), kWhole);
}

#ifndef _WIN32
TEST(SideFiles, AnotherUsersFileUnderTheNameIsNeverReplaced) {
  const TempDir dir;
  makeSecondName(kJournalName, "not ours");
  EXPECT_FALSE(writeJournal(systemDisk(), aJournal(), NewFiles::Taken));
  EXPECT_EQ(readFile(kJournalName), "not ours");
  makeSecondName(kResumePointName, "not ours");
  writeResumePoints(systemDisk(), kPoints, NewFiles::Taken, /*flushed=*/true);
  EXPECT_EQ(readFile(kResumePointName), "not ours");
}
#endif

}  // namespace
}  // namespace tallyx
