/*
 * Compares two names by device and inode after a DOS-style lookup, so links to one file match.
 */
#include "platform/same_file.h"

#include <sys/stat.h>

#include "platform/dos_names.h"

namespace tallyx {

bool isSameFile(Disk& disk, const std::string& one, const std::string& other) {
  struct stat first {};
  struct stat second {};
  // A name that cannot be examined matches nothing, not even itself.
  if (disk.stat(findAsDos(disk, one), first) != 0) return false;
  if (disk.stat(findAsDos(disk, other), second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace tallyx
