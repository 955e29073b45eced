#pragma once
// Every file operation of the three programs goes through a Disk, so that tests can make
// any one of them fail. The calls mirror POSIX: -1 and errno on failure.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Windows' C library has no flags for opening a directory, refusing a symbolic link, not
// waiting and keeping a terminal out, and no owners of the POSIX kind; its disk
// (common/win32/win32_disk.h) takes these.
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x200000
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0x400000
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0x800000
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0x1000000
#endif
#ifdef _WIN32
using uid_t = int;
using gid_t = int;
#endif

namespace tallyx {

class Disk {
 public:
  virtual ~Disk() = default;
  virtual int open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t read(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t pread(int fd, void* buffer, size_t size, off_t offset) = 0;
  virtual ssize_t write(int fd, const void* buffer, size_t size) = 0;
  virtual ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // What a name is (not following a last symbolic link), and setting a file's permissions:
  // for replacing a file whole while keeping what it was.
  virtual int lstat(const std::string& path, struct stat& info) = 0;
  virtual int chmod(const std::string& path, mode_t mode) = 0;
  virtual int chown(const std::string& path, uid_t owner, gid_t group) = 0;
  // What a name leads to, following symbolic links: whether two names are one file.
  virtual int stat(const std::string& path, struct stat& info) = 0;
  // Removing a name (a link itself, never what it points to): a temporary file of our own.
  // What an open file is: its kind, device and inode, size.
  virtual int fstat(int fd, struct stat& info) = 0;
  // Takes an exclusive lock on one byte of an open file (any byte, behind its end too)
  // without waiting: 0, or -1 with EWOULDBLOCK when another opening of the file holds it.
  // The lock belongs to this opening of the file: it lasts until the descriptor is closed,
  // and the system drops it when the process dies, so a killed run leaves no stale lock. It
  // is advisory: only programs that ask for it are kept out. (A build for Windows gives the
  // same with LockFileEx on that byte.)
  virtual int lock(int fd, off_t byte) = 0;
  // Whether another opening of the file holds a lock on that byte: 1 or 0, or -1.
  virtual int locked(int fd, off_t byte) = 0;
  virtual int truncate(int fd, off_t size) = 0;
  // Where the descriptor's next write went to: after an append, the end of what it wrote.
  virtual off_t position(int fd) = 0;
  virtual int unlink(const std::string& path) = 0;
  // Whether a name exists (without following a last symbolic link's target).
  virtual bool exists(const std::string& path) = 0;
  // The names in a directory; empty when it cannot be read.
  virtual std::vector<std::string> list(const std::string& directory) = 0;
  // Whether pread may be called on one descriptor from several threads at once. The
  // machine's pread may; Windows' positioned read moves the file's position and puts it back,
  // and a stand-in that counts its calls has one count: those take one read at a time.
  virtual bool takesParallelReads() const { return false; }
};

// The machine's own file system on Linux; on Windows it is Win32Disk (common/win32/).
class PosixDisk : public Disk {
 public:
  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override;
  ssize_t write(int fd, const void* buffer, size_t size) override;
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int lstat(const std::string& path, struct stat& info) override;
  int chmod(const std::string& path, mode_t mode) override;
  int chown(const std::string& path, uid_t owner, gid_t group) override;
  int stat(const std::string& path, struct stat& info) override;
  int fstat(int fd, struct stat& info) override;
  int lock(int fd, off_t byte) override;
  int locked(int fd, off_t byte) override;
  int truncate(int fd, off_t size) override;
  off_t position(int fd) override;
  int unlink(const std::string& path) override;
  bool exists(const std::string& path) override;
  bool takesParallelReads() const override { return true; }
  std::vector<std::string> list(const std::string& directory) override;
};

// The disk the programs use unless a test has put another in its place.
Disk& systemDisk();

}  // namespace tallyx
