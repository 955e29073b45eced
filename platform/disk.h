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
// (platform/win32/disk.h) takes these.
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
// A log grows past 2 GiB, and the log's lock bytes lie far behind any end (1 << 62): an
// offset of 32 bits would fail the one and cut the other to a byte that a 64-bit run does
// not lock. The build asks for 64 bits everywhere (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) == 8, "off_t must have 64 bits: build with _FILE_OFFSET_BITS=64");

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
  // The same of an open file: the file itself, whatever its name leads to by now. A file
  // made for the programs is given its owner and permissions only this way.
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fchown(int fd, uid_t owner, gid_t group) = 0;
  // What `name` is in the directory open as `directory` (not following a last symbolic
  // link), and a rename of one of its names to another of them: the directory stays the one
  // opened, whatever its path leads to meanwhile.
  virtual int lstatAt(int directory, const std::string& name, struct stat& info) = 0;
  virtual int renameAt(int directory, const std::string& from, const std::string& to) = 0;
  // A new file without a name, in the directory of `path` (O_TMPFILE), to be given its name
  // once it is complete: -1 with EOPNOTSUPP, EISDIR or EINVAL where the system or the file
  // system makes none. Then gives such an open file `name` in the directory open as
  // `directory` (-1: `name` is a path from the current directory); never over a name
  // that exists.
  virtual int openUnnamed(const std::string& path, mode_t mode) = 0;
  virtual int linkAt(int fd, int directory, const std::string& name) = 0;
  // Whether `directory` lets this run make a file in it: 0, or -1 with errno as the making
  // of a file would fail. It leaves nothing in the directory, even where the run is killed
  // in the middle (platform/new_files.h says what the programs make of it).
  virtual int probeNewFile(const std::string& directory) = 0;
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
  // The same lock, of the process rather than of the opening, so that whoever is kept out
  // may ask which process holds it: for a file the process opens once and keeps open (the
  // system drops it when any descriptor of the file is closed). Windows has only the one kind.
  virtual int lockAsProcess(int fd, off_t byte) = 0;
  // The process holding a lock on that byte, as the system says (F_GETLK): its id, or 0
  // where none holds it or the system does not say whose it is; -1 on failure.
  virtual long lockHolder(int fd, off_t byte) = 0;
  virtual int truncate(int fd, off_t size) = 0;
  // Where the descriptor's next write went to: after an append, the end of what it wrote.
  virtual off_t position(int fd) = 0;
  virtual int unlink(const std::string& path) = 0;
  // Whether a name exists (without following a last symbolic link's target).
  virtual bool exists(const std::string& path) = 0;
  // The names in a directory, into `names`: 0, or -1 with errno where the directory could
  // not be opened or not be read to its end; `names` then holds what was read, and a name
  // that is there may be missing from it.
  virtual int list(const std::string& directory, std::vector<std::string>& names) = 0;
  // Whether pread may be called on one descriptor from several threads at once. The
  // machine's pread may; Windows' positioned read moves the file's position and puts it back,
  // and a stand-in that counts its calls has one count: those take one read at a time.
  virtual bool takesParallelReads() const { return false; }

  // Who the run is and where: whether it may write what others own (root; never on
  // Windows), the names of a file's owner and group for a report, this machine's name and
  // whether a process of it has ended, for the temporary files a killed run left.
  virtual bool privileged() = 0;
  virtual std::string userName(uid_t user) = 0;
  virtual std::string groupName(gid_t group) = 0;
  virtual std::string hostName() = 0;
  virtual bool processEnded(long process) = 0;
  // The run's own (effective) user, and whether `user` is a member of `group` (as its
  // primary group or as the group database lists it): who beside the record's owner may
  // have made a file the programs find there. Windows has no such users: 0 and false.
  virtual uid_t runningUser() = 0;
  virtual bool memberOf(uid_t user, gid_t group) = 0;
  // What the system says of a live process (/proc): its user, its command name and the
  // path of its executable; false where it says nothing (another system, a process gone).
  struct Process {
    uid_t user = 0;
    std::string command;
    std::string executable;
  };
  virtual bool processOf(long process, Process& found) = 0;
  // A descriptor that refers to what `path` names without following a last symbolic link
  // and without opening it (O_PATH): it can be looked at (fstat) and given permissions
  // (chmodReferenced), for a file of ours whose mode keeps even its owner from opening it.
  // -1 with ENOSYS where the system has none.
  virtual int openReference(const std::string& path) = 0;
  virtual int chmodReferenced(int fd, mode_t mode) = 0;
  // The current directory's absolute path, for a report that tells where a run worked;
  // "." where the system cannot say.
  virtual std::string currentDirectory() = 0;
};

// Whether lstat() found a symbolic link; on Windows, which has no such type, a reparse point
// (Win32Disk gives it none at all).
inline bool isSymbolicLink(const struct stat& info) {
#ifdef S_ISLNK
  return S_ISLNK(info.st_mode);
#else
  return (info.st_mode & S_IFMT) == 0;
#endif
}

// The machine's own file system on Linux; on Windows it is Win32Disk (platform/win32/).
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
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int lstatAt(int directory, const std::string& name, struct stat& info) override;
  int renameAt(int directory, const std::string& from, const std::string& to) override;
  int openUnnamed(const std::string& path, mode_t mode) override;
  int linkAt(int fd, int directory, const std::string& name) override;
  int probeNewFile(const std::string& directory) override;
  int stat(const std::string& path, struct stat& info) override;
  int fstat(int fd, struct stat& info) override;
  int lock(int fd, off_t byte) override;
  int locked(int fd, off_t byte) override;
  int lockAsProcess(int fd, off_t byte) override;
  long lockHolder(int fd, off_t byte) override;
  int truncate(int fd, off_t size) override;
  off_t position(int fd) override;
  int unlink(const std::string& path) override;
  bool exists(const std::string& path) override;
  bool takesParallelReads() const override { return true; }
  int list(const std::string& directory, std::vector<std::string>& names) override;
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
  std::string currentDirectory() override;
};

// The disk the programs use unless a test has put another in its place.
Disk& systemDisk();

}  // namespace tallyx
