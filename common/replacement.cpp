#include "common/replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

namespace tallyx {
namespace {

// The temporary file of the replacement under way (the programs replace one file at a time),
// kept where a signal handler may read it: plain globals only.
char unfinished[PATH_MAX];
volatile std::sig_atomic_t haveUnfinished = 0;

void noteUnfinished(const std::string& temporary) {
  if (temporary.size() >= sizeof unfinished) return;
  haveUnfinished = 0;
  std::memcpy(unfinished, temporary.c_str(), temporary.size() + 1);
  haveUnfinished = 1;
}

int lastError() { return errno != 0 ? errno : EIO; }

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A file we could not write in place is not ours to replace either: renaming over it would
// overrule the write protection its owner gave it.
void requireWritable(Disk& disk, const std::string& path) {
  errno = 0;
  const int fd = disk.open(path, O_WRONLY | O_NOFOLLOW, 0);
  if (fd < 0) throw FileError(path, FileOperation::Open, lastError());
  disk.close(fd);
}

// The new file must belong to whom the old one did, or the board's own account may no longer
// read a bulletin that root made, nor a user of the file's group write a record that another
// made. A new file is ours; only root (or a member of the old group, for the group) may give
// it away, and where that is refused the file is better written in place.
bool ownedAsTheOld(Disk& disk, const std::string& temporary, const struct stat& old) {
  struct stat made {};
  if (disk.lstat(temporary, made) != 0) return false;
  if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return true;
  return disk.chown(temporary, old.st_uid, old.st_gid) == 0;
}

// The rename itself on the disk, against a machine switched off: the directory's entry is
// what changed. Some file systems cannot flush a directory; the new contents are in place
// all the same, and a run must not stop for that (a report here would keep TALLYX from
// marking a log whose counts are saved).
void flushDirectory(Disk& disk, const std::string& directory) {
  const int fd = disk.open(directory, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return;
  disk.fsync(fd);
  disk.close(fd);
}

// The temporary file is ours, not the sysop's: its failures are reported under the name of
// the file it replaces, the one he asked for.
template <class Step>
void asThe(const std::string& path, Step step) {
  try {
    step();
  } catch (const FileError& error) {
    throw FileError(path, error.operation(), error.code());
  }
}

}  // namespace

// Straight to the system, not through a Disk: a handler may not build the std::string that a
// Disk takes (it allocates). After the rename the name leads nowhere, which is harmless.
void removeUnfinishedReplacement() {
  if (haveUnfinished) ::unlink(unfinished);
}

std::string temporaryName(const std::string& path) {
  return path + "." + std::to_string(::getpid()) + ".new";
}

std::unique_ptr<Replacement> Replacement::begin(Disk& disk, const std::string& path) {
  struct stat info {};
  errno = 0;
  const bool existing = disk.lstat(path, info) == 0;
  // A name that cannot be reached (no such file or directory, a directory we may not search)
  // is reported by the creation below, as an open of it would be.
  const bool unreachable = errno == ENOENT || errno == ENOTDIR || errno == EACCES;
  if (!existing && !unreachable) throw FileError(path, FileOperation::Examine, lastError());
  if (existing) {
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return nullptr;
    requireWritable(disk, path);
  }
  const std::string temporary = temporaryName(path);
  // One left by a run of ours that was killed (the same process id, after a restart). The
  // name is removed, never followed: whatever it was, it cannot make us write elsewhere.
  disk.unlink(temporary);
  noteUnfinished(temporary);
  std::unique_ptr<File> file;
  try {
    file = std::make_unique<File>(disk, temporary, File::Mode::CreateNew);
  } catch (const FileError& error) {
    haveUnfinished = 0;
    const bool directoryRefuses = error.code() == EACCES || error.code() == EPERM;
    if (existing && directoryRefuses) return nullptr;
    throw FileError(path, error.operation(), error.code());
  }
  if (existing && !ownedAsTheOld(disk, temporary, info)) {
    file.reset();
    disk.unlink(temporary);
    haveUnfinished = 0;
    return nullptr;
  }
  return std::unique_ptr<Replacement>(
      new Replacement(disk, path, temporary, std::move(file), info.st_mode & 07777, existing));
}

Replacement::Replacement(Disk& disk, std::string path, std::string temporary,
                         std::unique_ptr<File> file, mode_t permissions, bool keepPermissions)
    : disk_(disk),
      path_(std::move(path)),
      temporary_(std::move(temporary)),
      file_(std::move(file)),
      permissions_(permissions),
      keepPermissions_(keepPermissions) {}

Replacement::~Replacement() {
  if (finished_) return;
  file_.reset();
  disk_.unlink(temporary_);
  haveUnfinished = 0;
}

void Replacement::write(std::string_view bytes) {
  asThe(path_, [&] { file_->write(bytes); });
}

void Replacement::finish(Flush flush) {
  // A disk that keeps no permissions (a DOS partition) refuses this; the file then has what
  // that disk gives every file, as the old one had.
  if (keepPermissions_) disk_.chmod(temporary_, permissions_);
  asThe(path_, [&] {
    if (flush == Flush::Now) file_->sync();
    file_->close();
  });
  errno = 0;
  if (disk_.rename(temporary_, path_) != 0)
    throw FileError(path_, FileOperation::Replace, lastError());
  finished_ = true;
  haveUnfinished = 0;
  if (flush == Flush::Now) flushDirectory(disk_, directoryOf(path_));
}

}  // namespace tallyx
