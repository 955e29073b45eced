/*
 * Turns one probe's errno into the answer, cleared beforehand so that no stale EACCES reads as
 * Refused.
 */
#include "platform/new_files.h"

#include <cerrno>

namespace tallyx {

NewFiles newFilesIn(Disk& disk, const std::string& directory) {
  errno = 0;
  if (disk.probeNewFile(directory) == 0) return NewFiles::Taken;
  const int code = errno;
  return code == EACCES || code == EPERM || code == EROFS ? NewFiles::Refused : NewFiles::Taken;
}

}  // namespace tallyx
