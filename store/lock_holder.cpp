/*
 * Polls with short sleeps for a lock or for the process behind one, and words that process for a
 * refusal. ourHolder waits through holderProcess and waitForHolder, while describedHolder asks for
 * the holder once. Nothing is kept between calls, so an answer may be out of date when used.
 */
#include "store/lock_holder.h"

#include <chrono>
#include <thread>

#include "common/text.h"
#include "store/own_files.h"

namespace tallyx {
namespace {

constexpr int kLockRetryMilliseconds = 100;
constexpr int kHolderRetryMilliseconds = 2;

std::string lastName(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "/usr/local/bin/tallyx", "bin-TALLYX", "TLYX-SET.EXE": named for the program, in any case.
bool namedFor(const std::string& executable, std::string_view program) {
  std::string name = upperCase(lastName(executable));
  // The name is in upper case by now, so "tlyx-set.exe" loses its ending too and is compared as
  // "TLYX-SET".
  if (name.ends_with(".EXE")) name.resize(name.size() - 4);
  return !executable.empty() && name.ends_with(upperCase(std::string(program)));
}

}  // namespace

bool tryLockWithin(File& file, std::uint64_t byte) {
  for (int waited = 0;; waited += kLockRetryMilliseconds) {
    if (file.tryLock(byte)) return true;
    // Checked after the try, so the limit still gets one: 31 tries and 30 sleeps of 100 ms for
    // 3000. Time spent inside tryLock is not counted.
    if (waited >= kFallenLockWaitMilliseconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMilliseconds));
  }
}

bool waitForHolder(const std::function<bool()>& shows) {
  for (int waited = 0;; waited += kHolderRetryMilliseconds) {
    if (shows()) return true;
    if (waited >= kHolderWaitMilliseconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kHolderRetryMilliseconds));
  }
}

long holderProcess(File& file, std::uint64_t byte) {
  long process = 0;
  // Each answer overwrites the last, so after a timeout the caller gets the final one, which is
  // not above 0.
  waitForHolder([&] { return (process = file.lockHolder(byte)) > 0; });
  return process;
}

long ourHolder(Disk& disk, File& file, std::uint64_t byte, std::string_view program) {
  const long process = holderProcess(file, byte);
  Disk::Process found;
  if (process <= 0 || !disk.processOf(process, found)) return 0;
  return mayWriteRecord(disk, found.user) && namedFor(found.executable, program) ? process : 0;
}

std::string describedHolder(Disk& disk, File& file, std::uint64_t byte) {
  const long process = file.lockHolder(byte);
  if (process <= 0) return "another process";
  const std::string named = "process " + std::to_string(process);
  Disk::Process found;
  // The process may have ended since it was asked for; its number is still given then.
  if (!disk.processOf(process, found)) return named;
  return named + " (user " + disk.userName(found.user) + ", command " +
         (found.command.empty() ? std::string("unknown") : found.command) + ")";
}

}  // namespace tallyx
