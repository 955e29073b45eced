#include "record/record_lock.h"

#include <cerrno>
#include <string>

#include "common/dos_names.h"
#include "common/refusal.h"
#include "record/stats_file.h"

namespace tallyx {
namespace {

constexpr std::uint64_t kRecordByte = 0;
// The byte behind the record's that each holder takes as well, in this order.
constexpr std::string_view kHolders[] = {"TALLYX", "TLYX-SET"};

std::uint64_t holderByte(std::size_t holder) { return kRecordByte + 1 + holder; }

std::unique_ptr<File> openLockFile(Disk& disk) {
  try {
    return std::make_unique<File>(disk, kRecordLockName, File::Mode::OwnFile);
  } catch (const FileError& error) {
    const bool cannotCreate = error.operation() == FileOperation::Open &&
                              (error.code() == EACCES || error.code() == EPERM) &&
                              !disk.exists(findAsDos(disk, kRecordLockName));
    if (!cannotCreate) throw;
    return std::make_unique<File>(disk, kStatsFileName, File::Mode::ReadWrite);
  }
}

}  // namespace

RecordLock::RecordLock(Disk& disk, std::string_view program) : file_(openLockFile(disk)) {
  if (!file_->tryLock(kRecordByte)) {
    std::string holder = "another run of TALLYX or TLYX-SET";
    for (std::size_t h = 0; h < std::size(kHolders); ++h) {
      if (file_->lockedElsewhere(holderByte(h))) holder = kHolders[h];
    }
    throw Refusal(std::string(kStatsFileName) + " is in use by " + holder +
                  "; nothing was written");
  }
  for (std::size_t h = 0; h < std::size(kHolders); ++h) {
    if (kHolders[h] == program) file_->tryLock(holderByte(h));
  }
}

}  // namespace tallyx
