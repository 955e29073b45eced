/*
 * Translates Windows error codes to errno through one fixed table and gives the disk calls a
 * single way to fail: errno set, -1 returned. A failed Windows call goes through
 * failWithLastError, which looks its code up; failWith takes an errno the caller already knows,
 * such as EBADF for an unknown descriptor.
 */
#include "platform/win32/error.h"

#include <cerrno>

namespace tallyx::win32 {

namespace {

struct ErrorPair {
  DWORD windows;
  int posix;
};

// The Windows errors a file operation can meet, by the errno that names the same cause.
constexpr ErrorPair kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_READY, EIO},
    {ERROR_CRC, EIO},
    {ERROR_SEEK, EIO},
    {ERROR_SECTOR_NOT_FOUND, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_NOT_SUPPORTED, ENOSYS},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
};

}  // namespace

// Several Windows codes share one errno, so the translation cannot be reversed. Each code is
// listed once, so the order of the table does not matter.
int errnoFromWindowsError(DWORD error) {
  for (const ErrorPair& pair : kErrors) {
    if (pair.windows == error) return pair.posix;
  }
  // Covers every code the table lacks, ERROR_SUCCESS included, so a failure never leaves errno at
  // 0.
  return EIO;
}

// Call it straight after the failed call: another Windows call in between may replace the last
// error.
int failWithLastError() {
  errno = errnoFromWindowsError(GetLastError());
  return -1;
}

int failWith(int code) {
  errno = code;
  return -1;
}

}  // namespace tallyx::win32
