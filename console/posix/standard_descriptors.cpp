// Linux's side of openStandardDescriptors (console/program.h).

#include <fcntl.h>

#include <cerrno>

#include "console/program.h"

namespace tallyx {

bool openStandardDescriptors(Disk& disk) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one that was closed.
    const int opened = disk.open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    if (opened != fd) {
      if (opened >= 0) disk.close(opened);
      return false;
    }
  }
  return true;
}

}  // namespace tallyx
