#pragma once
// The machine's own disk as a class, for a test that changes one of its calls.

#ifdef _WIN32
#include "common/win32/win32_disk.h"
#else
#include "common/disk.h"
#endif

namespace tallyx {

#ifdef _WIN32
using NativeDisk = Win32Disk;
#else
using NativeDisk = PosixDisk;
#endif

}  // namespace tallyx
