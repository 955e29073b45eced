#include "record/record_lock.h"

#include <cerrno>
#include <string>

#include "common/dos_names.h"
#include "common/refusal.h"
#include "record/own_files.h"
#include "record/stats_file.h"

namespace tallyx {
namespace {

constexpr std::uint64_t kRecordByte = 0;
// The byte behind the record's that each holder takes as well, in this order.
constexpr std::string_view kHolders[] = {"TALLYX", "TLYX-SET"};

std::uint64_t holderByte(std::size_t holder) { return kRecordByte + 1 + holder; }

// Whatever else holds it, only a process of ours says so on a holder byte.
std::string holderOf(File& lock) {
  for (std::size_t h = 0; h < std::size(kHolders); ++h) {
    if (!lock.lockedElsewhere(holderByte(h))) continue;
    const long process = lock.lockHolder(holderByte(h));
    return std::string(kHolders[h]) + ", held by " +
           (process > 0 ? "process " + std::to_string(process) : "another process");
  }
  return "another process";
}

std::unique_ptr<File> openRecordLock(Disk& disk) {
  try {
    return openLockFile(disk, kRecordLockName);
  } catch (const FileError& error) {
    const bool cannotCreate = error.operation() == FileOperation::Open &&
                              (error.code() == EACCES || error.code() == EPERM) &&
                              !disk.exists(findAsDos(disk, kRecordLockName));
    if (!cannotCreate) throw;
    auto record = std::make_unique<File>(disk, kStatsFileName, File::Mode::ReadWrite);
    requireRegularFile(*record);
    return record;
  }
}

}  // namespace

RecordLock::RecordLock(Disk& disk, std::string_view program) : file_(openRecordLock(disk)) {
  if (!file_->tryLock(kRecordByte)) {
    throw Refusal(std::string(kStatsFileName) + " is in use by " + holderOf(*file_) +
                  "; nothing was written");
  }
  // The holder's byte is the process's own lock, so that the run kept out can name it.
  for (std::size_t h = 0; h < std::size(kHolders); ++h) {
    if (kHolders[h] == program) file_->tryLockAsProcess(holderByte(h));
  }
}

}  // namespace tallyx
