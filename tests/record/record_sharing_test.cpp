// What TALLYX and TLYX-SET share beside the record: the lock of the directory's record and
// the journal of a stopped run, and the resume points of the logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "common/refusal.h"
#include "store/journal.h"
#include "store/record_lock.h"
#include "store/resume_file.h"
#include "tests/support/disk_traits.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/paused_holder.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

std::string refusalOf(std::string_view program, NewFiles newFiles = NewFiles::Taken) {
  try {
    RecordLock second(systemDisk(), program, newFiles);
  } catch (const Refusal& refusal) {
    return refusal.what();
  }
  return "not refused";
}

#ifndef _WIN32
// Another process holds it: the refusal names the program and that process, as the system
// tells it; once the process is gone the lock is free again at once.
TEST(RecordLock, IsHeldForOneProgramAtATimeAndNamesItsHolder) {
  TempDir dir;
  for (const std::string holder : {"TALLYX", "TLYX-SET"}) {
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const RecordLock held(systemDisk(), holder, NewFiles::Taken);
      char byte = 'x';
      if (::write(ready[1], &byte, 1) != 1 || ::read(done[0], &byte, 1) < 0) ::_exit(1);
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::string refusal = "Tallyx.dat is in use by " + holder + ", held by process " +
                                std::to_string(child) + "; nothing was written";
    EXPECT_EQ(refusalOf("TALLYX"), refusal);
    EXPECT_EQ(refusalOf("TLYX-SET"), refusal);
    ASSERT_EQ(::write(done[1], &byte, 1), 1);
    ::waitpid(child, nullptr, 0);
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_EQ(refusalOf("TALLYX"), "not refused");
  }
  EXPECT_EQ(readFile("Tallyx.lck"), "");  // the lock file itself is never written
}

// A holder the scheduler paused between taking the record's lock and naming itself is named
// all the same: the run kept out in that instant waits for the name.
TEST(RecordLock, NamesAHolderPausedBeforeItNamedItself) {
  TempDir dir;
  const testkit::PausedHolder holder(
      [](Disk& disk) { return std::make_shared<RecordLock>(disk, "TLYX-SET", NewFiles::Taken); },
      std::chrono::milliseconds(50));
  EXPECT_EQ(refusalOf("TALLYX"), "Tallyx.dat is in use by TLYX-SET, held by process " +
                                     std::to_string(holder.process()) + "; nothing was written");
}
#endif

// Within one process the system names no holder: the program's byte still does.
TEST(RecordLock, NamesItsProgramWhereTheSystemNamesNoProcess) {
  TempDir dir;
  for (const std::string holder : {"TALLYX", "TLYX-SET"}) {
    {
      const RecordLock held(systemDisk(), holder, NewFiles::Taken);
      EXPECT_EQ(refusalOf("TALLYX").substr(0, 24 + holder.size()),
                "Tallyx.dat is in use by " + holder);
    }
    // Closed with its holder (as a killed process's descriptors are): free again at once.
    EXPECT_EQ(refusalOf("TALLYX"), "not refused");
  }
}

// A directory that refuses new files to one run may take them from another (root's, from
// cron, beside the sysop's own): both must lock the same file. Where no lock file could be
// made that is the record; where one is there already, it is that one.
TEST(RecordLock, InADirectoryThatTakesNoNewFileLiesOnTheLockFileThereOrOnTheRecord) {
  {
    TempDir dir;
    {
      const RecordLock held(systemDisk(), "TALLYX", NewFiles::Refused);
      EXPECT_FALSE(std::filesystem::exists("Tallyx.lck"));
      EXPECT_TRUE(refusalOf("TLYX-SET", NewFiles::Refused).starts_with("Tallyx.dat is in use by "));
    }
    EXPECT_EQ(refusalOf("TLYX-SET", NewFiles::Refused), "not refused");
  }
  {
    TempDir dir;
    writeFile("Tallyx.lck", "");
    const RecordLock held(systemDisk(), "TLYX-SET", NewFiles::Refused);
    EXPECT_TRUE(
        refusalOf("TALLYX", NewFiles::Taken).starts_with("Tallyx.dat is in use by TLYX-SET"));
  }
  {
    TempDir dir;
    const RecordLock held(systemDisk(), "TALLYX", NewFiles::Taken);
    EXPECT_TRUE(std::filesystem::exists("Tallyx.lck"));
    EXPECT_TRUE(
        refusalOf("TLYX-SET", NewFiles::Refused).starts_with("Tallyx.dat is in use by TALLYX"));
  }
}

Journal aJournal() {
  Journal journal;
  journal.logPath = "/bbs/wildcat/ACTIVITY.LOG";
  journal.head = {0, 1024, 0x0102030405060708ull};
  journal.counted = {std::uint64_t{1} << 33, 4096, 77};  // past what 32 bits could hold
  journal.boardHead = {0, 1024, 78};
  journal.boardTail = {(std::uint64_t{1} << 33) - 75, 4096, 79};
  journal.startOffset = 5000;
  journal.countedLines = std::int64_t{1} << 33;
  for (std::size_t i = 0; i < journal.recordBefore.size(); ++i)
    journal.recordBefore[i] = static_cast<char>(i * 7);
  return journal;
}

std::string refusalOfJournal() {
  try {
    readJournal(systemDisk());
  } catch (const Refusal& refusal) {
    return refusal.what();
  }
  return "not refused";
}

// Told that the directory takes no new file, neither side file is even tried: the commit goes
// in place, as every other step of the run does there, and the next run searches the log.
TEST(SideFiles, AreNotTriedWhereTheDirectoryTakesNoNewFile) {
  TempDir dir;
  testkit::FaultyDisk disk;
  EXPECT_FALSE(writeJournal(disk, aJournal(), NewFiles::Refused));
  writeResumePoints(disk, {LogResumePoint{}}, NewFiles::Refused, /*flushed=*/true);
  EXPECT_EQ(disk.operations(), 0);
  EXPECT_FALSE(std::filesystem::exists("Tallyx.jnl"));
  EXPECT_FALSE(std::filesystem::exists("Tallyx.pos"));
}

TEST(Journal, IsReadBackWholeOrRefusedAsDamaged) {
  TempDir dir;
  const Journal journal = aJournal();
  ASSERT_TRUE(writeJournal(systemDisk(), journal, NewFiles::Taken));
  EXPECT_EQ(readJournal(systemDisk()), journal);

  const std::string bytes = encodeJournal(journal);
  const std::string checksumWrong =
      "Tallyx.jnl is damaged: its checksum does not match (cut short or "
      "changed); the stretch it covers may be counted twice; remove it to go on";
  const std::string notAJournal =
      "Tallyx.jnl is damaged: it does not begin as a journal of this "
      "version; the stretch it covers may be counted twice; remove it to go on";
  const struct {
    std::string what;
    std::string bytes;
    std::string refusal;
  } damaged[] = {
      {"one byte changed",
       [&] {
         std::string b = bytes;
         b[60] ^= 0x20;
         return b;
       }(),
       checksumWrong},
      {"cut short", bytes.substr(0, bytes.size() / 2), checksumWrong},
      {"the magic only", bytes.substr(0, 8), checksumWrong},
      {"all zeros", std::string(bytes.size(), '\0'), notAJournal},
      {"an older version", "TLYXJNL1" + bytes.substr(8), notAJournal},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    writeFile("Tallyx.jnl", d.bytes);
    EXPECT_EQ(refusalOfJournal(), d.refusal);
  }
  // A link to another file is no journal of ours, whatever that file holds.
  std::filesystem::remove("Tallyx.jnl");
  if (testkit::symbolicLinksWork()) {
    writeFile("elsewhere", bytes);
    std::filesystem::create_symlink("elsewhere", "Tallyx.jnl");
    EXPECT_EQ(refusalOfJournal(),
              "Tallyx.jnl is damaged: it is a link or no plain file; the stretch it covers may be "
              "counted twice; remove it to go on");
    std::filesystem::remove("Tallyx.jnl");
  }

  // An empty one is damaged: a journal is renamed into place whole, so it was emptied since
  // and its stretch would be lost if it were taken as none.
  writeFile("Tallyx.jnl", "");
  EXPECT_EQ(refusalOfJournal(),
            "Tallyx.jnl is damaged: it is empty; the stretch it covers may be counted twice; "
            "remove it to go on");
  removeJournal(systemDisk());
  EXPECT_FALSE(readJournal(systemDisk()));
  removeJournal(systemDisk());  // none to remove is no failure
}

// A journal as the version before wrote it, laid out by hand from its layout: magic, the
// head, the counted bytes, start, lines, path, record, checksum. A run stopped before an
// upgrade is finished by the new version.
TEST(Journal, OfTheVersionBeforeIsReadAsItWas) {
  TempDir dir;
  const Journal journal = [] {
    Journal j = aJournal();
    j.boardHead = {};
    j.boardTail = {};
    return j;
  }();
  std::string old = "TLYXJNL2";
  putLogBytes(old, journal.head);
  putLogBytes(old, journal.counted);
  putNumber(old, journal.startOffset);
  putNumber(old, static_cast<std::uint64_t>(journal.countedLines));
  putNumber(old, journal.logPath.size());
  old += journal.logPath;
  old.append(journal.recordBefore.data(), journal.recordBefore.size());
  writeFile("Tallyx.jnl", sealed(old));
  EXPECT_EQ(readJournal(systemDisk()), journal);
}

TEST(Journal, IsWrittenBesideItselfAndRenamedIntoPlace) {
  TempDir dir;
  writeFile("Tallyx.jnl", "");
  testkit::FaultyDisk disk;
  ASSERT_TRUE(writeJournal(disk, aJournal(), NewFiles::Taken));
  EXPECT_EQ(readJournal(systemDisk()), aJournal());
  std::vector<std::string> renames;
  for (const std::string& operation : disk.history())
    if (operation.starts_with("rename ")) renames.push_back(operation);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_TRUE(renames[0].starts_with("rename Tallyx.jnl.")) << renames[0];
  EXPECT_TRUE(renames[0].ends_with(" Tallyx.jnl")) << renames[0];
}

TEST(ResumePoints, AreReadBackWholeAndEachLogKeepsItsOwn) {
  TempDir dir;
  writeFile("NODE1.LOG", std::string(3000, 'a'));
  writeFile("NODE2.LOG", std::string(3000, 'b'));
  File node1(systemDisk(), "NODE1.LOG", File::Mode::Read);
  File node2(systemDisk(), "NODE2.LOG", File::Mode::Read);
  const auto pointIn = [](File& log, std::uint64_t marker, std::int64_t line, std::string path) {
    return LogResumePoint{headOf(log, marker - 75),
                          bytesOf(log, 0, marker - 75),
                          bytesOf(log, marker - 75, 75),
                          bytesOf(log, marker, 55),
                          line,
                          std::move(path)};
  };
  const LogResumePoint first = pointIn(node1, 100, 4, "NODE1.LOG");
  const LogResumePoint second = pointIn(node2, 200, 9, "/bbs/node2/NODE2.LOG");
  std::vector<LogResumePoint> points = withPoint({}, node1, first);
  points = withPoint(points, node2, second);
  writeResumePoints(systemDisk(), points, NewFiles::Taken);
  EXPECT_EQ(readResumePoints(systemDisk()), points);
  EXPECT_EQ(pointsOfLog(node1, 3000, points), std::vector<LogResumePoint>{first});
  EXPECT_EQ(pointsOfLog(node2, 3000, points), std::vector<LogResumePoint>{second});

  // A later run on node 1 replaces its point and leaves node 2's.
  const LogResumePoint later = pointIn(node1, 900, 14, "NODE1.LOG");
  points = withPoint(points, node1, later);
  EXPECT_EQ(points, (std::vector<LogResumePoint>{second, later}));

  // A file of another version, or damaged, is none: the logs are searched.
  const std::string bytes = encodeResumePoints(points);
  for (const std::string& other : {"TLYXPOS9" + bytes.substr(8), bytes.substr(0, bytes.size() - 1),
                                   std::string(bytes.size(), '\0')}) {
    writeFile("Tallyx.pos", other);
    EXPECT_TRUE(readResumePoints(systemDisk()).empty());
  }
}

// The file as the version before paths wrote it: magic, count, each point's four stretches
// and line, the checksum. An upgrade keeps its points, made for whichever path holds them.
TEST(ResumePoints, OfTheVersionWithoutPathsAreReadAndKept) {
  TempDir dir;
  const LogResumePoint point{{0, 1024, 11}, {0, 1024, 12}, {1024, 75, 13}, {1099, 55, 14}, 30, ""};
  std::string old = "TLYXPOS1";
  putNumber(old, 1);
  for (const LogBytes& bytes : {point.head, point.before, point.between, point.marker})
    putLogBytes(old, bytes);
  putNumber(old, 30);
  writeFile("Tallyx.pos", sealed(old));
  const std::vector<LogResumePoint> read = readResumePoints(systemDisk());
  EXPECT_EQ(read, std::vector<LogResumePoint>{point});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(madeFor(read[0], "ACTIVITY.LOG"));
  EXPECT_TRUE(madeFor(read[0], "/bbs/node2/ACTIVITY.LOG"));
}

// The version before the kept bytes, as it was written: magic, count, each point's four
// stretches, line and path, the checksum. An upgrade keeps its points, which keep no bytes and
// are judged by their checksums as before; the file is written anew in this version, and a
// point's kept bytes and held line come back as they went.
TEST(ResumePoints, OfTheVersionWithoutKeptBytesAreReadAndKept) {
  TempDir dir;
  const LogResumePoint point{{0, 1024, 11}, {0, 1024, 12}, {1024, 75, 13}, {1099, 55, 14}, 30,
                             "ACTIVITY.LOG"};
  std::string old = "TLYXPOS2";
  putNumber(old, 1);
  for (const LogBytes& bytes : {point.head, point.before, point.between, point.marker})
    putLogBytes(old, bytes);
  putNumber(old, 30);
  putNumber(old, 12);
  old += "ACTIVITY.LOG";
  writeFile("Tallyx.pos", sealed(old));
  const std::vector<LogResumePoint> read = readResumePoints(systemDisk());
  ASSERT_EQ(read, std::vector<LogResumePoint>{point});
  EXPECT_TRUE(read[0].counted.empty());
  EXPECT_EQ(read[0].heldLine, kNoHeldLine);

  LogResumePoint keeping = point;
  keeping.countedFrom = 1024;
  keeping.counted = std::string(73, '=') + "\r\n";
  keeping.heldLine = 1030;
  writeResumePoints(systemDisk(), {point, keeping}, NewFiles::Taken);
  EXPECT_TRUE(readFile("Tallyx.pos").starts_with("TLYXPOS3"));
  EXPECT_EQ(readResumePoints(systemDisk()), (std::vector<LogResumePoint>{point, keeping}));

  // More kept bytes than a point keeps is no file of this version: the logs are searched.
  std::string tooMany = "TLYXPOS3";
  putNumber(tooMany, 1);
  for (const LogBytes& bytes : {point.head, point.before, point.between, point.marker})
    putLogBytes(tooMany, bytes);
  putNumber(tooMany, 30);
  putNumber(tooMany, 0);
  putNumber(tooMany, 1024);
  putNumber(tooMany, kCountedBytesKept + 1);
  tooMany += std::string(kCountedBytesKept + 1, 'a');
  putNumber(tooMany, kNoHeldLine);
  writeFile("Tallyx.pos", sealed(tooMany));
  EXPECT_TRUE(readResumePoints(systemDisk()).empty());
}

// Two logs that begin alike, a 1 KiB head and more, are two logs: a point goes only for a
// later point of its own log, which holds its marker where it lay, or, at the path it was made
// for, the bytes in front of its run (the board there wrote over its marker).
TEST(ResumePoints, GoOnlyForALaterPointOfTheirOwnLog) {
  TempDir dir;
  const std::string lines(2000, 'a');
  const std::string marker = "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r";
  const std::string separator = std::string(73, '=') + "\r\n";
  const std::string marked = lines + separator + marker + "\n" + separator;
  const std::string overwritten = lines + std::string(marked.size() - lines.size(), 'b');
  writeFile("NODE1.LOG", marked + "cc" + separator + marker + "\n");
  writeFile("COPY.LOG", overwritten + separator + marker + "\n");
  File node1(systemDisk(), "NODE1.LOG", File::Mode::Read);
  File copy(systemDisk(), "COPY.LOG", File::Mode::Read);
  const std::uint64_t at = lines.size() + separator.size();
  const auto pointIn = [&](File& log, std::uint64_t front, std::uint64_t markerAt,
                           std::string path) {
    return LogResumePoint{headOf(log, front),
                          tailBefore(log, front),
                          bytesOf(log, front, markerAt - front),
                          bytesOf(log, markerAt, marker.size()),
                          3,
                          std::move(path)};
  };
  const LogResumePoint ofNode1 = pointIn(node1, lines.size(), at, "NODE1.LOG");
  const std::uint64_t laterFront = marked.size() + 2;
  const std::uint64_t copyFront = overwritten.size();
  const struct {
    const char* what;
    File& log;
    LogResumePoint later;
    bool replaces;
  } cases[] = {
      {"node 1's next run, its marker still there", node1,
       pointIn(node1, laterFront, laterFront + separator.size(), "NODE1.LOG"), true},
      {"a log at another path, begun alike, not holding the marker", copy,
       pointIn(copy, copyFront, copyFront + separator.size(), "COPY.LOG"), false},
      {"the same bytes at node 1's own path: the board wrote over the marker", copy,
       pointIn(copy, copyFront, copyFront + separator.size(), "NODE1.LOG"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LogResumePoint> after = withPoint({ofNode1}, c.log, c.later);
    const std::vector<LogResumePoint> expected =
        c.replaces ? std::vector<LogResumePoint>{c.later}
                   : std::vector<LogResumePoint>{ofNode1, c.later};
    EXPECT_EQ(after, expected);
  }
}

// Logs begun by TALLYX all begin with its separator, so a point of a short log is known by
// its head together with the bytes in front of its run or its marker: a later run on node 1
// replaces node 1's earlier points, each of a shorter head, and keeps node 2's, whose head
// node 1's log holds too.
TEST(ResumePoints, AShortHeadNamesItsLogWithTheBytesInFrontOfTheRun) {
  TempDir dir;
  const std::string separator = std::string(73, '=') + "\r\n";
  const std::string node1Marker = "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r";
  const std::string node2Marker = "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:06\r";
  const std::string line = "21:00 CALLER LOGGED ON AT 9600 BAUD\r\n";
  // Node 1: a first run on the empty log, a run behind three lines, then the run to commit.
  const std::string firstRun = separator + node1Marker + "\n" + separator;
  const std::string secondRun = firstRun + line + line + line + separator + node1Marker + "\n";
  writeFile("NODE1.LOG", secondRun + separator + line + separator + node1Marker + "\n");
  writeFile("NODE2.LOG", separator + node2Marker + "\n" + separator);
  File node1(systemDisk(), "NODE1.LOG", File::Mode::Read);
  File node2(systemDisk(), "NODE2.LOG", File::Mode::Read);
  const std::uint64_t marker1 = separator.size();
  const std::uint64_t behind1 = firstRun.size();
  const std::uint64_t marker2 = secondRun.size() - node1Marker.size() - 1;
  const LogResumePoint node1First{bytesOf(node1, 0, marker1),
                                  bytesOf(node1, 0, 0),
                                  bytesOf(node1, 0, marker1),
                                  bytesOf(node1, marker1, node1Marker.size()),
                                  2,
                                  "NODE1.LOG"};
  const LogResumePoint node1Second{bytesOf(node1, 0, behind1 + 3 * line.size()),
                                   bytesOf(node1, 0, behind1 + 3 * line.size()),
                                   bytesOf(node1, behind1 + 3 * line.size(), separator.size()),
                                   bytesOf(node1, marker2, node1Marker.size()),
                                   7,
                                   "NODE1.LOG"};
  const LogResumePoint node2First{bytesOf(node2, 0, marker1),
                                  bytesOf(node2, 0, 0),
                                  bytesOf(node2, 0, marker1),
                                  bytesOf(node2, marker1, node2Marker.size()),
                                  2,
                                  "NODE2.LOG"};
  ASSERT_EQ(node1First.head, node2First.head);  // the same first bytes
  const std::uint64_t third = secondRun.size() + separator.size() + line.size();
  const LogResumePoint node1Third{bytesOf(node1, 0, third),
                                  bytesOf(node1, 0, third),
                                  bytesOf(node1, third, separator.size()),
                                  bytesOf(node1, third + separator.size(), node1Marker.size()),
                                  11,
                                  "NODE1.LOG"};
  const std::vector<LogResumePoint> points{node1First, node2First, node1Second};
  EXPECT_EQ(withPoint(points, node1, node1Third),
            (std::vector<LogResumePoint>{node2First, node1Third}));
  // Node 2's next run replaces its own first point and keeps node 1's.
  const std::vector<LogResumePoint> both{node2First, node1Third};
  const LogResumePoint node2Second{bytesOf(node2, 0, firstRun.size()),
                                   bytesOf(node2, 0, firstRun.size()),
                                   bytesOf(node2, firstRun.size(), 0),
                                   {firstRun.size() + 75, 55, 1},
                                   5,
                                   "NODE2.LOG"};
  EXPECT_EQ(withPoint(both, node2, node2Second),
            (std::vector<LogResumePoint>{node1Third, node2Second}));
}

}  // namespace
}  // namespace tallyx
