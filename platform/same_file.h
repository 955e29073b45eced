#pragma once
// Two names that lead to one file: a path typed in another case (found as DOS would), a
// symbolic or a hard link. Writing a bulletin, or reading a log, that is the statistics file
// itself would destroy the statistics.

#include <string>

#include "platform/disk.h"

namespace tallyx {

// Whether `one` and `other`, each found as DOS would, are the same file (the same device and
// inode, links followed). A name that leads to no file is the same as none.
bool isSameFile(Disk& disk, const std::string& one, const std::string& other);

}  // namespace tallyx
