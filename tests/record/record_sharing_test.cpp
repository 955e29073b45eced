// What TALLYX and TLYX-SET share beside the record: the lock of the directory's record and
// the pending count of a stopped run.
#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "common/refusal.h"
#include "record/pending_count.h"
#include "record/record_lock.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

std::string refusalOf(std::string_view program) {
  try {
    RecordLock second(systemDisk(), program);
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
      const RecordLock held(systemDisk(), holder);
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
#endif

// Within one process the system names no holder: the program's byte still does.
TEST(RecordLock, NamesItsProgramWhereTheSystemNamesNoProcess) {
  TempDir dir;
  for (const std::string holder : {"TALLYX", "TLYX-SET"}) {
    {
      const RecordLock held(systemDisk(), holder);
      EXPECT_EQ(refusalOf("TALLYX").substr(0, 24 + holder.size()),
                "Tallyx.dat is in use by " + holder);
    }
    // Closed with its holder (as a killed process's descriptors are): free again at once.
    EXPECT_EQ(refusalOf("TALLYX"), "not refused");
  }
}

PendingCount aPendingCount() {
  PendingCount pending;
  pending.logPath = "/bbs/wildcat/ACTIVITY.LOG";
  pending.logDevice = 0x0102030405060708ull;
  pending.logInode = 77;
  pending.countedLines = std::int64_t{1} << 33;  // past what 32 bits could hold
  for (std::size_t i = 0; i < pending.recordBefore.size(); ++i)
    pending.recordBefore[i] = static_cast<char>(i * 7);
  return pending;
}

TEST(PendingCount, IsReadBackWholeOrNotAtAll) {
  TempDir dir;
  const PendingCount pending = aPendingCount();
  writePendingCount(systemDisk(), pending);
  EXPECT_TRUE(pendingCountExists(systemDisk()));
  EXPECT_EQ(readPendingCount(systemDisk()), pending);

  // A run stopped while it wrote the file leaves a part of it, which is no pending count;
  // so is a byte changed anywhere.
  const std::string bytes = encodePending(pending);
  for (const std::size_t cut :
       {std::size_t{0}, std::size_t{8}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    EXPECT_FALSE(decodePending(std::string_view(bytes).substr(0, cut))) << "cut at " << cut;
  }
  for (const std::size_t changed :
       {std::size_t{0}, std::size_t{20}, std::size_t{60}, bytes.size() - 4}) {
    std::string altered = bytes;
    altered[changed] ^= 0x20;
    EXPECT_FALSE(decodePending(altered)) << "byte " << changed << " changed";
  }

  removePendingCount(systemDisk());
  EXPECT_FALSE(pendingCountExists(systemDisk()));
  EXPECT_FALSE(readPendingCount(systemDisk()));
  removePendingCount(systemDisk());  // none to remove is no failure
}

TEST(PendingCount, ReplacesOneLeftBehind) {
  TempDir dir;
  writeFile("Tallyx.jnl", "half a pending co");
  PendingCount pending = aPendingCount();
  pending.logPath = "ACTIVITY.LOG";
  writePendingCount(systemDisk(), pending);
  EXPECT_EQ(readPendingCount(systemDisk()), pending);
}

}  // namespace
}  // namespace tallyx
