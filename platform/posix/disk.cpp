#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/posix/retry_on_signal.h"

namespace tallyx {

int PosixDisk::open(const std::string& path, int flags, mode_t mode) {
  return retryOnSignal([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
}

ssize_t PosixDisk::read(int fd, void* buffer, size_t size) {
  return retryOnSignal([&] { return ::read(fd, buffer, size); });
}

ssize_t PosixDisk::pread(int fd, void* buffer, size_t size, off_t offset) {
  return retryOnSignal([&] { return ::pread(fd, buffer, size, offset); });
}

ssize_t PosixDisk::write(int fd, const void* buffer, size_t size) {
  return retryOnSignal([&] { return ::write(fd, buffer, size); });
}

ssize_t PosixDisk::pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  return retryOnSignal([&] { return ::pwrite(fd, buffer, size, offset); });
}

int PosixDisk::fsync(int fd) {
  return retryOnSignal([&] { return ::fsync(fd); });
}

// A close interrupted by a signal has still released the descriptor on Linux: never retry.
int PosixDisk::close(int fd) { return ::close(fd); }

int PosixDisk::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int PosixDisk::lstat(const std::string& path, struct stat& info) {
  return ::lstat(path.c_str(), &info);
}

int PosixDisk::chmod(const std::string& path, mode_t mode) {
  return retryOnSignal([&] { return ::chmod(path.c_str(), mode); });
}

int PosixDisk::chown(const std::string& path, uid_t owner, gid_t group) {
  return ::lchown(path.c_str(), owner, group);
}

int PosixDisk::fchmod(int fd, mode_t mode) {
  return retryOnSignal([&] { return ::fchmod(fd, mode); });
}

int PosixDisk::fchown(int fd, uid_t owner, gid_t group) {
  return retryOnSignal([&] { return ::fchown(fd, owner, group); });
}

int PosixDisk::lstatAt(int directory, const std::string& name, struct stat& info) {
  return ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
}

int PosixDisk::renameAt(int directory, const std::string& from, const std::string& to) {
  return ::renameat(directory, from.c_str(), directory, to.c_str());
}

int PosixDisk::openUnnamed(const std::string& path, mode_t mode) {
#ifdef O_TMPFILE
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  return retryOnSignal(
      [&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
#else
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// A file without a name, closed at once, where the file system makes one: nothing is ever
// left behind. Elsewhere the system is asked whether the run may write the directory, as a
// file's making would be checked (by the effective user, and EROFS for a read-only mount).
int PosixDisk::probeNewFile(const std::string& directory) {
#ifdef O_TMPFILE
  const int fd = retryOnSignal(
      [&] { return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600); });
  if (fd >= 0) return ::close(fd), 0;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
  return ::faccessat(AT_FDCWD, directory.c_str(), W_OK, AT_EACCESS);
}

// Through /proc, which any user may do; AT_EMPTY_PATH would need a privilege.
int PosixDisk::linkAt(int fd, int directory, const std::string& name) {
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  const int at = directory < 0 ? AT_FDCWD : directory;
  const int result = ::linkat(AT_FDCWD, opened.c_str(), at, name.c_str(), AT_SYMLINK_FOLLOW);
  if (result == 0 || errno != ENOENT) return result;
  return ::linkat(fd, "", at, name.c_str(), AT_EMPTY_PATH);
}

int PosixDisk::stat(const std::string& path, struct stat& info) {
  return ::stat(path.c_str(), &info);
}

int PosixDisk::fstat(int fd, struct stat& info) { return ::fstat(fd, &info); }

int PosixDisk::truncate(int fd, off_t size) {
  return retryOnSignal([&] { return ::ftruncate(fd, size); });
}

off_t PosixDisk::position(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

int PosixDisk::unlink(const std::string& path) { return ::unlink(path.c_str()); }

bool PosixDisk::exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// readdir says both the end and a failure with NULL: only errno, cleared before each call,
// tells them apart.
int PosixDisk::list(const std::string& directory, std::vector<std::string>& names) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return -1;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int failure = errno;
  ::closedir(dir);
  errno = failure;
  return failure == 0 ? 0 : -1;
}

bool PosixDisk::privileged() { return ::geteuid() == 0; }

// The names the user database gives, or the numbers where it has none.
std::string PosixDisk::userName(uid_t user) {
  const struct passwd* entry = ::getpwuid(user);
  return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name
                                                       : std::to_string(static_cast<long>(user));
}

std::string PosixDisk::groupName(gid_t group) {
  const struct group* entry = ::getgrgid(group);
  return entry != nullptr && entry->gr_name != nullptr ? entry->gr_name
                                                       : std::to_string(static_cast<long>(group));
}

std::string PosixDisk::hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// A process that is there but not ours to signal (EPERM) is alive all the same.
bool PosixDisk::processEnded(long process) {
  if (process <= 0 || process > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

uid_t PosixDisk::runningUser() { return ::geteuid(); }

bool PosixDisk::memberOf(uid_t user, gid_t group) {
  const struct passwd* entry = ::getpwuid(user);
  if (entry == nullptr || entry->pw_name == nullptr) return false;
  if (entry->pw_gid == group) return true;
  const std::string name = entry->pw_name;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(name.c_str(), entry->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(name.c_str(), entry->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

namespace {

std::string firstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

// The real user of the status file's "Uid:" line; the executable's path where the
// system lets us see it (a process of another user's needs root for that).
bool PosixDisk::processOf(long process, Process& found) {
  if (process <= 0 || process > INT_MAX) return false;
  const std::string directory = "/proc/" + std::to_string(process);
  std::ifstream status(directory + "/status");
  std::string line;
  bool haveUser = false;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    long user = -1;
    haveUser = static_cast<bool>(fields >> user) && user >= 0;
    found.user = static_cast<uid_t>(user);
    break;
  }
  if (!haveUser) return false;
  found.command = firstLineOf(directory + "/comm");
  char target[PATH_MAX] = {};
  const ssize_t n = ::readlink((directory + "/exe").c_str(), target, sizeof target - 1);
  found.executable = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
  return true;
}

int PosixDisk::openReference(const std::string& path) {
#ifdef O_PATH
  return retryOnSignal([&] { return ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); });
#else
  errno = ENOSYS;
  return -1;
#endif
}

// fchmod() takes no O_PATH descriptor; its name under /proc leads to the file itself, never
// through a link, whatever has been put under the file's own name since.
int PosixDisk::chmodReferenced(int fd, mode_t mode) {
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  return retryOnSignal([&] { return ::chmod(opened.c_str(), mode); });
}

std::string PosixDisk::currentDirectory() {
  std::vector<char> path(PATH_MAX);
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    path.resize(path.size() * 2);
  }
  return path.data();
}

Disk& systemDisk() {
  static PosixDisk disk;
  return disk;
}

}  // namespace tallyx
