// Windows' side of isSameFile (platform/same_file.h): a file is known by its volume's serial
// number and its 64-bit index there, which the C library's stat cannot hold (its inode
// number has 16 bits).

#include <windows.h>

#include "platform/dos_names.h"
#include "platform/same_file.h"
#include "platform/win32/wide_text.h"

namespace tallyx {
namespace {

struct Identity {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool known = false;
};

Identity identityOf(const std::string& path) {
  Identity identity;
  const HANDLE handle = CreateFileW(win32::wideFromCp437(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info)) {
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, true};
  }
  CloseHandle(handle);
  return identity;
}

}  // namespace

// Both names are looked up through the disk first, so that a test's disk decides whether
// they exist at all.
bool isSameFile(Disk& disk, const std::string& one, const std::string& other) {
  struct stat ignored {};
  const std::string first = findAsDos(disk, one);
  const std::string second = findAsDos(disk, other);
  if (disk.stat(first, ignored) != 0 || disk.stat(second, ignored) != 0) return false;
  const Identity a = identityOf(first);
  const Identity b = identityOf(second);
  return a.known && b.known && a.volume == b.volume && a.high == b.high && a.low == b.low;
}

}  // namespace tallyx
