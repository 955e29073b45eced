#pragma once
// The Windows file system behind the Disk interface: wide-character calls, names as
// CP437 text, descriptors that stand for handles, failures as errno.

#include <windows.h>

#include <vector>

#include "platform/disk.h"

namespace tallyx {

class Win32Disk : public Disk {
 public:
  ~Win32Disk() override;

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override;
  ssize_t write(int fd, const void* buffer, size_t size) override;
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override;
  int fsync(int fd) override;
  int close(int fd) override;
  // MoveFileEx, replacing the target, done on the disk before it returns. The caller has
  // flushed the new file (File::sync), so the name only ever leads to whole contents.
  int rename(const std::string& from, const std::string& to) override;
  // A regular file is S_IFREG with read and write bits as its read-only attribute says and
  // its count of hard links; a reparse point (a symbolic link, a junction) is of no type,
  // so that it is written where it lies, never replaced by a plain file.
  int lstat(const std::string& path, struct stat& info) override;
  // Only the write bits mean something here: they are the read-only attribute.
  int chmod(const std::string& path, mode_t mode) override;
  // Windows has no owners of the POSIX kind: every file is owner 0, group 0, and giving it
  // those changes nothing.
  int chown(const std::string& path, uid_t owner, gid_t group) override;
  // The read-only attribute of the open file (SetFileInformationByHandle); owners, as above.
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  // Of the directory's path as it was opened: Windows takes no name relative to a handle
  // here, and renames no directory that a program holds open.
  int lstatAt(int directory, const std::string& name, struct stat& info) override;
  int renameAt(int directory, const std::string& from, const std::string& to) override;
  // Windows makes no file without a name: EOPNOTSUPP, and the file is made under its name.
  int openUnnamed(const std::string& path, mode_t mode) override;
  int probeNewFile(const std::string& directory) override;
  int linkAt(int fd, int directory, const std::string& name) override;
  // As lstat, of the file a symbolic link leads to.
  int stat(const std::string& path, struct stat& info) override;
  int unlink(const std::string& path) override;
  bool exists(const std::string& path) override;
  int list(const std::string& directory, std::vector<std::string>& names) override;

  // The calls of a live board's locking: an open file's status, a one-byte exclusive lock
  // through LockFileEx (the opening's own, dropped when it is closed or the process ends;
  // Windows keeps others from reading or writing the locked byte, which lies behind the
  // end of the file), whether another opening holds it, cutting the file, the position.
  // A file's identity (st_dev and st_ino) is its volume's serial number and its index
  // there, folded into the 48 bits the C library's stat holds: the index (as NTFS gives it,
  // without its reuse count) is whole in them, and two files of one volume never share one.
  int fstat(int fd, struct stat& info) override;
  int lock(int fd, off_t byte) override;
  int locked(int fd, off_t byte) override;
  int truncate(int fd, off_t size) override;
  off_t position(int fd) override;
  // LockFileEx's lock is the only kind; Windows does not say who holds one.
  int lockAsProcess(int fd, off_t byte) override;
  long lockHolder(int fd, off_t byte) override;
  // No run is root's here; there is no user database of the POSIX kind: the numbers are
  // the names. The computer's name (GetComputerNameA), and whether a process has ended.
  bool privileged() override;
  std::string userName(uid_t user) override;
  std::string groupName(gid_t group) override;
  std::string hostName() override;
  bool processEnded(long process) override;
  uid_t runningUser() override;
  bool memberOf(uid_t user, gid_t group) override;
  bool processOf(long process, Process& found) override;
  int openReference(const std::string& path) override;
  int chmodReferenced(int fd, mode_t mode) override;
  // GetCurrentDirectoryW, as code page 437 text.
  std::string currentDirectory() override;

 private:
  struct OpenFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool directory = false;
    bool append = false;             // every write lands at the end of the file
    std::vector<off_t> lockedBytes;  // the locks this opening holds
    std::string path;                // of a directory: the names within it are found by it
  };

  OpenFile* find(int fd);
  std::string within(int directory, const std::string& name);
  ssize_t transferAt(int fd, void* buffer, size_t size, off_t offset, bool writing);

  std::vector<OpenFile> files_;  // descriptor n is files_[n]
};

}  // namespace tallyx
