#include "store/record_lock.h"

#include <string>

#include "common/refusal.h"
#include "platform/dos_names.h"
#include "store/lock_holder.h"
#include "store/own_files.h"
#include "store/stats_file.h"

namespace tallyx {
namespace {

constexpr std::uint64_t kRecordByte = 0;
// The byte behind the record's that each holder takes as well, in this order.
constexpr std::string_view kHolders[] = {"TALLYX", "TLYX-SET"};

std::uint64_t holderByte(std::size_t holder) { return kRecordByte + 1 + holder; }

// In the lock file, which only those who may write the record can open, only a process of
// ours says so on a holder byte. On the record itself any reader may lock those bytes too:
// the holder is a program of ours there only where the system shows it to be one.
std::string holderOf(Disk& disk, File& lock, bool onTheRecord) {
  std::size_t h = 0;
  const bool named = waitForHolder([&] {
    for (h = 0; h < std::size(kHolders); ++h)
      if (lock.lockedElsewhere(holderByte(h))) return true;
    return false;
  });
  if (named && onTheRecord) {
    if (const long process = ourHolder(disk, lock, holderByte(h), kHolders[h]))
      return std::string(kHolders[h]) + ", held by process " + std::to_string(process);
  } else if (named) {
    // Seen held already: a holder the system does not name will not be named by waiting.
    const long process = lock.lockHolder(holderByte(h));
    return std::string(kHolders[h]) + ", held by " +
           (process > 0 ? "process " + std::to_string(process) : "another process");
  }
  return onTheRecord ? describedHolder(disk, lock, kRecordByte) : "another process";
}

struct OpenedLock {
  std::unique_ptr<File> file;
  bool onTheRecord = false;
};

// Every run in the directory locks the same file: the lock file wherever it is or can be
// made, the record only where it cannot.
OpenedLock openRecordLock(Disk& disk, NewFiles newFiles) {
  if (newFiles == NewFiles::Refused && !disk.exists(findAsDos(disk, kRecordLockName)))
    return {openStatsFile(disk, kStatsFileName, File::Mode::ReadWrite), true};
  return {openLockFile(disk, kRecordLockName), false};
}

}  // namespace

RecordLock::RecordLock(Disk& disk, std::string_view program, NewFiles newFiles) {
  OpenedLock opened = openRecordLock(disk, newFiles);
  file_ = std::move(opened.file);
  const bool taken =
      opened.onTheRecord ? tryLockWithin(*file_, kRecordByte) : file_->tryLock(kRecordByte);
  if (!taken) {
    throw Refusal(std::string(kStatsFileName) + " is in use by " +
                  holderOf(disk, *file_, opened.onTheRecord) + "; nothing was written");
  }
  // The holder's byte is the process's own lock, so that the run kept out can name it.
  for (std::size_t h = 0; h < std::size(kHolders); ++h) {
    if (kHolders[h] == program) file_->tryLockAsProcess(holderByte(h));
  }
}

}  // namespace tallyx
