// The logs' lock in a directory that takes no new file: every run of the directory must lock
// the same file, whatever it was told, or two runs count one log at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/refusal.h"
#include "platform/new_files.h"
#include "reporter/activity_log.h"
#include "tests/support/paused_holder.h"
#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

using testkit::TempDir;
using testkit::writeFile;

constexpr const char* kCountedByAnother = "ACTIVITY.LOG is being counted by another run of TALLYX";
constexpr const char* kLockedByAnother = "ACTIVITY.LOG is locked by ";

// What a second run, told `newFiles`, hears while the first holds the lock.
std::string secondRun(NewFiles newFiles) {
  ActivityLog second(systemDisk(), "ACTIVITY.LOG");
  second.open();
  try {
    second.lock(newFiles);
  } catch (const Refusal& refusal) {
    return refusal.what();
  }
  return "not refused";
}

TEST(LogLock, WithoutALockFileLiesOnTheLogAndMakesNone) {
  TempDir dir;
  writeFile("ACTIVITY.LOG", "Ann at 2400 BAUD Tue, 21:15\r\n");
  {
    ActivityLog first(systemDisk(), "ACTIVITY.LOG");
    first.open();
    first.lock(NewFiles::Refused);
    EXPECT_TRUE(secondRun(NewFiles::Refused).starts_with(kLockedByAnother));
  }
  EXPECT_FALSE(std::filesystem::exists("Tallylog.lck"));
  EXPECT_EQ(secondRun(NewFiles::Refused), "not refused");
}

TEST(LogLock, ALockFileThereIsLockedWhateverTheDirectoryAnswered) {
  for (const NewFiles firstTold : {NewFiles::Taken, NewFiles::Refused}) {
    TempDir dir;
    writeFile("ACTIVITY.LOG", "Ann at 2400 BAUD Tue, 21:15\r\n");
    writeFile("Tallylog.lck", "");
    ActivityLog first(systemDisk(), "ACTIVITY.LOG");
    first.open();
    first.lock(firstTold);
    const NewFiles secondTold = firstTold == NewFiles::Taken ? NewFiles::Refused : NewFiles::Taken;
    EXPECT_TRUE(secondRun(secondTold).starts_with(kCountedByAnother)) << secondRun(secondTold);
  }
}

#ifndef _WIN32
// A run the scheduler paused between taking the log's lock and naming itself is named all the
// same: the run kept out in that instant waits for the name.
TEST(LogLock, NamesARunPausedBeforeItNamedItself) {
  TempDir dir;
  writeFile("ACTIVITY.LOG", "Ann at 2400 BAUD Tue, 21:15\r\n");
  const testkit::PausedHolder holder(
      [](Disk& disk) {
        auto first = std::make_shared<ActivityLog>(disk, "ACTIVITY.LOG");
        first->open();
        first->lock(NewFiles::Taken);
        return first;
      },
      std::chrono::milliseconds(50));
  EXPECT_EQ(secondRun(NewFiles::Taken), std::string(kCountedByAnother) + ", held by process " +
                                            std::to_string(holder.process()) +
                                            "; nothing was written");
}
#endif

}  // namespace
}  // namespace tallyx::reporter
