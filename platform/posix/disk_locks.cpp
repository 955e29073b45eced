// The disk's locks of one byte, taken with fcntl.
#include <fcntl.h>

#include <cerrno>

#include "platform/disk.h"
#include "platform/posix/retry_on_signal.h"

namespace tallyx {

namespace {

struct flock oneByte(short type, off_t byte) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return range;
}

}  // namespace

// Locks of the open file description, not the process's own (F_SETLK): those go as soon as
// the process closes any descriptor of the file, whichever part of the program opened it.
int PosixDisk::lock(int fd, off_t byte) {
  struct flock range = oneByte(F_WRLCK, byte);
  const int result = retryOnSignal([&] { return ::fcntl(fd, F_OFD_SETLK, &range); });
  if (result != 0 && errno == EACCES) errno = EWOULDBLOCK;
  return result;
}

int PosixDisk::locked(int fd, off_t byte) {
  struct flock range = oneByte(F_WRLCK, byte);
  if (retryOnSignal([&] { return ::fcntl(fd, F_OFD_GETLK, &range); }) != 0) return -1;
  return range.l_type != F_UNLCK ? 1 : 0;
}

int PosixDisk::lockAsProcess(int fd, off_t byte) {
  struct flock range = oneByte(F_WRLCK, byte);
  const int result = retryOnSignal([&] { return ::fcntl(fd, F_SETLK, &range); });
  if (result != 0 && errno == EACCES) errno = EWOULDBLOCK;
  return result;
}

// A lock of an opening (F_OFD_SETLK) is said to be of process -1: no one's in particular.
long PosixDisk::lockHolder(int fd, off_t byte) {
  struct flock range = oneByte(F_WRLCK, byte);
  if (retryOnSignal([&] { return ::fcntl(fd, F_GETLK, &range); }) != 0) return -1;
  return range.l_type != F_UNLCK && range.l_pid > 0 ? static_cast<long>(range.l_pid) : 0;
}

}  // namespace tallyx
