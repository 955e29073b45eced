#pragma once
// The machine's own disk as a class, for a test that changes one of its calls.

#ifdef _WIN32
#include "platform/win32/disk.h"
#else
#include "platform/disk.h"
#endif

namespace tallyx {

#ifdef _WIN32
using NativeDisk = Win32Disk;
#else
using NativeDisk = PosixDisk;
#endif

}  // namespace tallyx
