#pragma once
// The Disk interface reports failures as POSIX does, by errno; a Windows error code is
// translated to the errno of the same failure, so that the error report reads the same
// on both systems ("error 28 (No space left on device)" for a full disk).

#include <windows.h>

namespace tallyx::win32 {

int errnoFromWindowsError(DWORD error);

// Sets errno from GetLastError() and returns -1, the Disk interface's failure.
int failWithLastError();

// Sets errno to `code` and returns -1.
int failWith(int code);

}  // namespace tallyx::win32
