#include "platform/win32/disk.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>

#include "platform/win32/error.h"
#include "platform/win32/wide_text.h"

namespace tallyx {

using win32::failWith;
using win32::failWithLastError;
using win32::wideFromCp437;

namespace {

// Others may read, write and rename what the programs hold open, as on Linux: the board
// goes on writing its log, and the record's replacement is renamed over the open file.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD accessFor(int flags) {
  switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY:
      return GENERIC_WRITE;
    case O_RDWR:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return GENERIC_READ;
  }
}

DWORD dispositionFor(int flags) {
  if ((flags & O_CREAT) && (flags & O_EXCL)) return CREATE_NEW;
  if (flags & O_CREAT) return OPEN_ALWAYS;  // emptied after opening when O_TRUNC asks
  if (flags & O_TRUNC) return TRUNCATE_EXISTING;
  return OPEN_EXISTING;
}

// The identity of a file in the 48 bits of st_dev and st_ino (see win32_disk.h).
void fillIdentity(struct stat& info, const BY_HANDLE_FILE_INFORMATION& details) {
  info.st_ino = static_cast<decltype(info.st_ino)>(details.nFileIndexLow & 0xFFFF);
  info.st_dev = static_cast<decltype(info.st_dev)>(
      details.dwVolumeSerialNumber ^
      ((details.nFileIndexLow >> 16) | ((details.nFileIndexHigh & 0xFFFF) << 16)));
}

// What a status asks of a file, from what the system tells of an open one.
void fillStatus(struct stat& info, const BY_HANDLE_FILE_INFORMATION& details) {
  const bool readOnly = (details.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.st_mode = (details.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                     ? (_S_IFDIR | 0777)
                     : (_S_IFREG | (readOnly ? 0444 : 0666));
  info.st_size = static_cast<off_t>((static_cast<unsigned long long>(details.nFileSizeHigh) << 32) |
                                    details.nFileSizeLow);
  info.st_nlink = static_cast<short>(details.nNumberOfLinks);
  fillIdentity(info, details);
}

}  // namespace

Win32Disk::~Win32Disk() {
  for (OpenFile& file : files_) {
    if (file.handle != INVALID_HANDLE_VALUE) CloseHandle(file.handle);
  }
}

Win32Disk::OpenFile* Win32Disk::find(int fd) {
  if (fd < 0 || static_cast<std::size_t>(fd) >= files_.size()) return nullptr;
  OpenFile& file = files_[static_cast<std::size_t>(fd)];
  return file.handle == INVALID_HANDLE_VALUE ? nullptr : &file;
}

int Win32Disk::open(const std::string& path, int flags, mode_t) {
  const std::wstring name = wideFromCp437(path);
  bool directory = (flags & O_DIRECTORY) != 0;
  // A directory opens for reading, as on Linux, and for writing is EISDIR: Windows would
  // refuse both as a denied access.
  if (const DWORD attributes = GetFileAttributesW(name.c_str());
      !directory && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if ((flags & (O_WRONLY | O_RDWR)) != 0) return failWith(EISDIR);
    directory = true;
  }
  const DWORD attributes = directory ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
  const HANDLE handle =
      CreateFileW(name.c_str(), directory ? GENERIC_READ : accessFor(flags), kShareAll, nullptr,
                  directory ? OPEN_EXISTING : dispositionFor(flags), attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failWithLastError();
  if ((flags & O_CREAT) && (flags & O_TRUNC) && !SetEndOfFile(handle)) {
    const int result = failWithLastError();
    CloseHandle(handle);
    return result;
  }
  // The lowest free descriptor, as POSIX gives it.
  std::size_t fd = 0;
  while (fd < files_.size() && files_[fd].handle != INVALID_HANDLE_VALUE) ++fd;
  if (fd == files_.size()) files_.emplace_back();
  files_[fd] = OpenFile{handle, directory, (flags & O_APPEND) != 0, {}, directory ? path : ""};
  return static_cast<int>(fd);
}

ssize_t Win32Disk::read(int fd, void* buffer, size_t size) {
  OpenFile* file = find(fd);
  if (file == nullptr || file->directory) return failWith(EBADF);
  DWORD done = 0;
  const DWORD wanted = size > INT_MAX ? INT_MAX : static_cast<DWORD>(size);
  if (!ReadFile(file->handle, buffer, wanted, &done, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;  // the writer of a pipe is done
    return failWithLastError();
  }
  return static_cast<ssize_t>(done);
}

ssize_t Win32Disk::write(int fd, const void* buffer, size_t size) {
  OpenFile* file = find(fd);
  if (file == nullptr || file->directory) return failWith(EBADF);
  DWORD done = 0;
  const DWORD wanted = size > INT_MAX ? INT_MAX : static_cast<DWORD>(size);
  // Appending: the offset that means the end of the file as it is at that moment, so that
  // a write lands behind what the board wrote since, as O_APPEND has it; the handle keeps
  // its write access for cutting the file back.
  OVERLAPPED atTheEnd{};
  atTheEnd.Offset = atTheEnd.OffsetHigh = 0xFFFFFFFF;
  if (!WriteFile(file->handle, buffer, wanted, &done, file->append ? &atTheEnd : nullptr))
    return failWithLastError();
  return static_cast<ssize_t>(done);
}

ssize_t Win32Disk::pread(int fd, void* buffer, size_t size, off_t offset) {
  return transferAt(fd, buffer, size, offset, false);
}

ssize_t Win32Disk::pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  return transferAt(fd, const_cast<void*>(buffer), size, offset, true);
}

// A transfer at an offset leaves the file position where it was, as pread and pwrite do;
// Windows moves it, so it is put back.
ssize_t Win32Disk::transferAt(int fd, void* buffer, size_t size, off_t offset, bool writing) {
  OpenFile* file = find(fd);
  if (file == nullptr || file->directory) return failWith(EBADF);
  if (offset < 0) return failWith(EINVAL);
  LARGE_INTEGER position{};
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file->handle, zero, &position, FILE_CURRENT)) return failWithLastError();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
  DWORD done = 0;
  const DWORD wanted = size > INT_MAX ? INT_MAX : static_cast<DWORD>(size);
  const BOOL ok = writing ? WriteFile(file->handle, buffer, wanted, &done, &at)
                          : ReadFile(file->handle, buffer, wanted, &done, &at);
  const DWORD error = GetLastError();
  SetFilePointerEx(file->handle, position, nullptr, FILE_BEGIN);
  if (!ok) {
    if (!writing && error == ERROR_HANDLE_EOF) return 0;
    errno = win32::errnoFromWindowsError(error);
    return -1;
  }
  return static_cast<ssize_t>(done);
}

int Win32Disk::fsync(int fd) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  // A directory's entries reach the disk with the MoveFileEx that changed them.
  if (file->directory) return 0;
  return FlushFileBuffers(file->handle) ? 0 : failWithLastError();
}

int Win32Disk::close(int fd) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  const HANDLE handle = file->handle;
  file->handle = INVALID_HANDLE_VALUE;
  file->lockedBytes.clear();  // the system drops them with the handle
  return CloseHandle(handle) ? 0 : failWithLastError();
}

int Win32Disk::rename(const std::string& from, const std::string& to) {
  const BOOL ok = MoveFileExW(wideFromCp437(from).c_str(), wideFromCp437(to).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  return ok ? 0 : failWithLastError();
}

int Win32Disk::lstat(const std::string& path, struct stat& info) {
  const std::wstring name = wideFromCp437(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return failWithLastError();
  info = {};
  const DWORD attributes = data.dwFileAttributes;
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    info.st_mode = 0;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.st_mode = _S_IFDIR | 0777;
  } else {
    info.st_mode = _S_IFREG | (readOnly ? 0444 : 0666);
  }
  info.st_size = static_cast<off_t>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                                    data.nFileSizeLow);
  info.st_nlink = 1;
  if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    // Opening for no access at all reads the link count even of a file another program
    // holds without sharing.
    const HANDLE handle = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION details{};
    if (handle != INVALID_HANDLE_VALUE) {
      if (GetFileInformationByHandle(handle, &details)) {
        info.st_nlink = static_cast<short>(details.nNumberOfLinks);
        fillIdentity(info, details);
      }
      CloseHandle(handle);
    }
  }
  return 0;
}

int Win32Disk::chmod(const std::string& path, mode_t mode) {
  const std::wstring name = wideFromCp437(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return failWithLastError();
  const DWORD wanted = (mode & 0222) ? (attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))
                                     : (attributes | FILE_ATTRIBUTE_READONLY);
  if (wanted == attributes) return 0;
  return SetFileAttributesW(name.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted)
             ? 0
             : failWithLastError();
}

int Win32Disk::chown(const std::string& path, uid_t, gid_t) {
  return GetFileAttributesW(wideFromCp437(path).c_str()) != INVALID_FILE_ATTRIBUTES
             ? 0
             : failWithLastError();
}

int Win32Disk::fchmod(int fd, mode_t mode) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(file->handle, FileBasicInfo, &basic, sizeof basic))
    return failWithLastError();
  const DWORD wanted = (mode & 0222)
                           ? (basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))
                           : (basic.FileAttributes | FILE_ATTRIBUTE_READONLY);
  if (wanted == basic.FileAttributes) return 0;
  basic.FileAttributes = wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted;
  return SetFileInformationByHandle(file->handle, FileBasicInfo, &basic, sizeof basic)
             ? 0
             : failWithLastError();
}

int Win32Disk::fchown(int fd, uid_t, gid_t) { return find(fd) != nullptr ? 0 : failWith(EBADF); }

std::string Win32Disk::within(int directory, const std::string& name) {
  const OpenFile* file = find(directory);
  if (file == nullptr || !file->directory || file->path.empty() || file->path == ".") return name;
  const char last = file->path.back();
  return file->path + (last == '\\' || last == '/' || last == ':' ? "" : "\\") + name;
}

int Win32Disk::lstatAt(int directory, const std::string& name, struct stat& info) {
  if (find(directory) == nullptr) return failWith(EBADF);
  return lstat(within(directory, name), info);
}

int Win32Disk::renameAt(int directory, const std::string& from, const std::string& to) {
  if (find(directory) == nullptr) return failWith(EBADF);
  return rename(within(directory, from), within(directory, to));
}

int Win32Disk::openUnnamed(const std::string&, mode_t) { return failWith(EOPNOTSUPP); }

int Win32Disk::linkAt(int, int, const std::string&) { return failWith(EOPNOTSUPP); }

// A file of this process's own name, made new and deleted by the system as its one handle
// closes, a kill included: nothing is left behind. A name some other file holds already is
// passed over for the next.
int Win32Disk::probeNewFile(const std::string& directory) {
  const char last = directory.empty() ? '\\' : directory.back();
  std::string prefix = directory;
  if (last != '\\' && last != '/' && last != ':') prefix += '\\';
  prefix += "Tallyx.";
  prefix += std::to_string(GetCurrentProcessId());
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = prefix;
    name += '.';
    name += std::to_string(attempt);
    name += ".probe";
    const HANDLE handle = CreateFileW(
        wideFromCp437(name).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return CloseHandle(handle), 0;
    if (GetLastError() != ERROR_FILE_EXISTS) return failWithLastError();
  }
  return failWith(EEXIST);
}

int Win32Disk::stat(const std::string& path, struct stat& info) {
  const std::wstring name = wideFromCp437(path);
  const HANDLE handle = CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failWithLastError();
  BY_HANDLE_FILE_INFORMATION details{};
  const BOOL ok = GetFileInformationByHandle(handle, &details);
  CloseHandle(handle);
  if (!ok) return failWithLastError();
  info = {};
  fillStatus(info, details);
  return 0;
}

int Win32Disk::unlink(const std::string& path) {
  return DeleteFileW(wideFromCp437(path).c_str()) ? 0 : failWithLastError();
}

// A name exists as it is stored: one that differs from it only in case is found by
// findAsDos, which applies DOS's rule itself and so gives the name the disk holds, the one
// the reports show, as on Linux.
bool Win32Disk::exists(const std::string& path) {
  const std::wstring name = wideFromCp437(path);
  if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const std::size_t cut = name.find_last_of(L"\\/:");
  const std::wstring last = cut == std::wstring::npos ? name : name.substr(cut + 1);
  if (last.empty() || last == L"." || last == L".." ||
      last.find_first_of(L"*?") != std::wstring::npos)
    return true;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(name.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  return last == entry.cFileName;
}

// FindNextFileW says both the end and a failure with FALSE: only ERROR_NO_MORE_FILES is the end.
int Win32Disk::list(const std::string& directory, std::vector<std::string>& names) {
  std::wstring pattern = wideFromCp437(directory.empty() ? "." : directory);
  if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return failWithLastError();
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::cp437FromWide(name));
  } while (FindNextFileW(search, &entry));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return 0;
  errno = win32::errnoFromWindowsError(error);
  return -1;
}

int Win32Disk::fstat(int fd, struct stat& info) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  info = {};
  switch (GetFileType(file->handle)) {
    case FILE_TYPE_PIPE:
      info.st_mode = _S_IFIFO | 0666;
      return 0;
    case FILE_TYPE_CHAR:
      info.st_mode = _S_IFCHR | 0666;
      return 0;
    default:
      break;
  }
  BY_HANDLE_FILE_INFORMATION details{};
  if (!GetFileInformationByHandle(file->handle, &details)) return failWithLastError();
  fillStatus(info, details);
  return 0;
}

int Win32Disk::truncate(int fd, off_t size) {
  OpenFile* file = find(fd);
  if (file == nullptr || file->directory) return failWith(EBADF);
  if (size < 0) return failWith(EINVAL);
  LARGE_INTEGER position{};
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file->handle, zero, &position, FILE_CURRENT)) return failWithLastError();
  LARGE_INTEGER end{};
  end.QuadPart = size;
  const BOOL ok =
      SetFilePointerEx(file->handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(file->handle);
  const DWORD error = GetLastError();
  SetFilePointerEx(file->handle, position, nullptr, FILE_BEGIN);
  if (!ok) {
    errno = win32::errnoFromWindowsError(error);
    return -1;
  }
  return 0;
}

off_t Win32Disk::position(int fd) {
  OpenFile* file = find(fd);
  if (file == nullptr) return failWith(EBADF);
  LARGE_INTEGER position{};
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file->handle, zero, &position, FILE_CURRENT)) return failWithLastError();
  return static_cast<off_t>(position.QuadPart);
}

bool Win32Disk::privileged() { return false; }

std::string Win32Disk::userName(uid_t user) { return std::to_string(user); }

std::string Win32Disk::groupName(gid_t group) { return std::to_string(group); }

std::string Win32Disk::hostName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? std::string(name, size) : "localhost";
}

// A process that cannot be opened for another reason than its absence (one of another
// user's) is taken to be alive.
bool Win32Disk::processEnded(long process) {
  if (process <= 0) return false;
  const HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

// Windows has no owners of the POSIX kind: every file is the run's own, every lock's holder
// "another process", and no mode keeps an owner out.
uid_t Win32Disk::runningUser() { return 0; }

bool Win32Disk::memberOf(uid_t, gid_t) { return false; }

bool Win32Disk::processOf(long, Process&) { return false; }

int Win32Disk::openReference(const std::string&) { return failWith(ENOSYS); }

int Win32Disk::chmodReferenced(int, mode_t) { return failWith(ENOSYS); }

std::string Win32Disk::currentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return ".";
  std::wstring path(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, path.data());
  if (length == 0 || length >= size) return ".";
  path.resize(length);
  return win32::cp437FromWide(path);
}

Disk& systemDisk() {
  static Win32Disk disk;
  return disk;
}

}  // namespace tallyx
