#pragma once
// Whether a directory takes a new file, found out once where a program begins and handed to
// each step that would make one (a lock file, a journal), so that all of them agree: a
// directory the sysop shut (his own, around files he may write) gets the record and the logs
// written in place, locked on themselves, and no side file.

#include <string>

#include "platform/disk.h"

namespace tallyx {

enum class NewFiles {
  Taken,    // or not known to be refused: the making reports its own failure, as any other
  Refused,  // the run may not make a file there (permissions, a read-only mount)
};

// The answer for `directory`, by a probe that leaves nothing behind (Disk::probeNewFile).
// Only a refusal of permission or a read-only file system is Refused; any other failure of
// the probe (a missing directory, a failing disk) is Taken, and the real operations report it.
NewFiles newFilesIn(Disk& disk, const std::string& directory);

}  // namespace tallyx
