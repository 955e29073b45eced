// The disk's locks of one byte, taken with LockFileEx: a lock belongs to its handle, as a
// lock of an open file description does on Linux.
#include <cerrno>

#include "platform/win32/disk.h"
#include "platform/win32/error.h"

namespace tallyx {

using win32::failWith;

namespace {

OVERLAPPED at(off_t byte) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<unsigned long long>(byte) & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(byte) >> 32);
  return where;
}

}  // namespace

int Win32Disk::lock(int fd, off_t byte) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  for (const off_t held : file->lockedBytes) {
    if (held == byte) return 0;  // this opening's lock already, as POSIX has it
  }
  OVERLAPPED where = at(byte);
  if (!LockFileEx(file->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                  &where)) {
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return failWith(EWOULDBLOCK);
    errno = win32::errnoFromWindowsError(error);
    return -1;
  }
  file->lockedBytes.push_back(byte);
  return 0;
}

// Windows can only ask by trying: a lock taken is given back at once.
int Win32Disk::locked(int fd, off_t byte) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  for (const off_t held : file->lockedBytes) {
    if (held == byte) return 0;  // only another opening's lock counts
  }
  OVERLAPPED where = at(byte);
  if (LockFileEx(file->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &where)) {
    OVERLAPPED again = at(byte);
    UnlockFileEx(file->handle, 0, 1, 0, &again);
    return 0;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return 1;
  errno = win32::errnoFromWindowsError(error);
  return -1;
}

int Win32Disk::lockAsProcess(int fd, off_t byte) { return lock(fd, byte); }

long Win32Disk::lockHolder(int fd, off_t) { return find(fd) != nullptr ? 0 : failWith(EBADF); }

}  // namespace tallyx
