#pragma once
// Who holds a lock the programs wanted, as far as the system says, for the one line of a
// refusal. Where no lock file could be made (a directory that takes no new file) the lock
// falls on the record or the log themselves, which any reader may open and lock: such a
// holder is named as the system gives it (process, user, command), and as TALLYX or
// TLYX-SET only when its user may write the record and its executable is that program.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"

namespace tallyx {

// How long a lock on the record or the log itself is waited for before the run is refused:
// a reader (a backup, a viewer) may hold it for a moment.
inline constexpr int kFallenLockWaitMilliseconds = 3000;

// Takes the lock of this opening on `byte`, trying again for kFallenLockWaitMilliseconds;
// false when it is still held then.
bool tryLockWithin(File& file, std::uint64_t byte);

// A run names itself on a holder byte, a lock of its process, right behind taking the lock
// that keeps others out: one kept out in that instant waits this long for the name.
inline constexpr int kHolderWaitMilliseconds = 200;

// Asks `shows` again until it is true or kHolderWaitMilliseconds have passed: whether it was.
bool waitForHolder(const std::function<bool()>& shows);

// The process that holds `file`'s holder byte `byte` as its own lock (F_GETLK), waited for as
// above; 0 where none shows.
long holderProcess(File& file, std::uint64_t byte);

// Whether the process holding `file`'s holder byte `byte` (holderProcess) is a run of
// `program`: its user may write the record and its executable is named for the program. The
// process, or 0.
long ourHolder(Disk& disk, File& file, std::uint64_t byte, std::string_view program);

// The holder of `file`'s lock on `byte` as the system names it: "process 744 (user bbs,
// command python3)", "process 744" where /proc says no more, "another process" where the
// system names none (a lock of an open file description, another system's).
std::string describedHolder(Disk& disk, File& file, std::uint64_t byte);

}  // namespace tallyx
