#include "platform/replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/directory_trust.h"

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

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The answers of a system or a file system that makes no file without a name: the file is
// then made under its temporary name from the start.
bool makesNoUnnamedFile(int code) {
  return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOSYS;
}

// A file we could not write in place is not ours to replace either: renaming over it would
// overrule the write protection its owner gave it.
void requireWritable(Disk& disk, const std::string& path) {
  errno = 0;
  const int fd = disk.open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) throw FileError(path, FileOperation::Open, lastError());
  disk.close(fd);
}

// The new file must belong to whom the old one did, or the board's own account may no longer
// read a bulletin that root made, nor a user of the file's group write a record that another
// made. A new file is ours; only root (or a member of the old group, for the group) may give
// it away, and where that is refused the file is better written in place. Given on the open
// file, never by its name, which another user of the directory could point elsewhere.
bool ownedAsTheOld(File& made, const struct stat& old) {
  const struct stat info = made.identity();
  if (info.st_uid == old.st_uid && info.st_gid == old.st_gid) return true;
  return made.giveOwner(old.st_uid, old.st_gid);
}

// The number behind "<name>.<host>." in a temporary name of this host's, or 0.
long processOf(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kEnd = ".new";
  if (name.size() <= prefix.size() + kEnd.size() || !name.starts_with(prefix) ||
      !name.ends_with(kEnd))
    return 0;
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - kEnd.size());
  if (digits.size() > 9) return 0;
  long process = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    process = process * 10 + (c - '0');
  }
  return process;
}

// What a run killed in the middle of a replacement left beside the file: its temporary file,
// under a name that says its host and its process. Only those of this host whose process is
// gone are removed; another host's, and a live run's, are theirs. A name is removed, never
// followed, and only where it is a plain file of one name, as the run made it, of the run's
// own user or of the replaced file's owner (whom a run as root gives it): another user's
// file under such a name is none of ours.
void removeTemporariesOfEndedRuns(Disk& disk, const std::string& path, const struct stat* old) {
  const std::string directory = directoryOf(path);
  const std::string prefix = nameOf(path) + "." + disk.hostName() + ".";
  // What cannot be listed is left for a later run: this only tidies up.
  std::vector<std::string> names;
  disk.list(directory, names);
  for (const std::string& name : names) {
    const long process = processOf(name, prefix);
    if (process == 0 || !disk.processEnded(process)) continue;
    const std::string left = path.find('/') == std::string::npos ? name : directory + "/" + name;
    struct stat info {};
    if (disk.lstat(left, info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) continue;
    const bool ours =
        info.st_uid == disk.runningUser() || (old != nullptr && info.st_uid == old->st_uid);
    if (ours) disk.unlink(left);
  }
}

// The rename itself on the disk, against a machine switched off: the directory's entry is
// what changed. Some file systems cannot flush a directory; the new contents are in place
// all the same, and a run must not stop for that (a report here would keep TALLYX from
// marking a log whose counts are saved).
void flushDirectory(Disk& disk, int directory) {
  if (directory >= 0) disk.fsync(directory);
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

std::string temporaryName(Disk& disk, const std::string& path) {
  return path + "." + disk.hostName() + "." + std::to_string(::getpid()) + ".new";
}

bool isTemporaryName(std::string_view name) {
  constexpr std::string_view kEnd = ".new";
  if (!name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
  return name.find_first_not_of("0123456789", dot + 1) == std::string_view::npos;
}

std::unique_ptr<Replacement> Replacement::begin(Disk& disk, const std::string& path,
                                                NewFiles newFiles) {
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
    if (newFiles == NewFiles::Refused) return nullptr;
  }
  removeTemporariesOfEndedRuns(disk, path, existing ? &info : nullptr);
  const std::string temporary = temporaryName(disk, path);
  // One left by a run of ours that was killed (the same process id, after a restart). The
  // name is removed, never followed: whatever it was, it cannot make us write elsewhere.
  disk.unlink(temporary);
  std::unique_ptr<File> file;
  bool named = false;
  try {
    try {
      // Without a name until it is complete, where the file system can: a kill meanwhile
      // leaves nothing behind.
      file = std::make_unique<File>(disk, temporary, File::Mode::Unnamed);
    } catch (const FileError& error) {
      if (!makesNoUnnamedFile(error.code())) throw;
      noteUnfinished(temporary);
      named = true;
      file = std::make_unique<File>(disk, temporary, File::Mode::CreateNew);
    }
  } catch (const FileError& error) {
    haveUnfinished = 0;
    throw FileError(path, error.operation(), error.code());
  }
  const auto abandon = [&] {
    file.reset();
    if (named) disk.unlink(temporary);
    haveUnfinished = 0;
  };
  bool owned = true;
  try {
    owned = !existing || ownedAsTheOld(*file, info);
  } catch (const FileError& error) {
    abandon();
    throw FileError(path, error.operation(), error.code());
  }
  if (!owned) {
    abandon();
    return nullptr;
  }
  return std::unique_ptr<Replacement>(new Replacement(disk, path, temporary, std::move(file),
                                                      info.st_mode & 07777, existing, named));
}

// The directory is held open from here to the rename, so that the new file is looked at and
// renamed in the directory it was made in.
Replacement::Replacement(Disk& disk, std::string path, std::string temporary,
                         std::unique_ptr<File> file, mode_t permissions, bool keepPermissions,
                         bool named)
    : disk_(disk),
      path_(std::move(path)),
      temporary_(std::move(temporary)),
      file_(std::move(file)),
      permissions_(permissions),
      keepPermissions_(keepPermissions),
      directory_(disk_.open(directoryOf(path_), O_RDONLY | O_DIRECTORY, 0)),
      named_(named) {}

Replacement::~Replacement() {
  if (!finished_) {
    file_.reset();
    if (named_) disk_.unlink(temporary_);
    haveUnfinished = 0;
  }
  if (directory_ >= 0) disk_.close(directory_);
}

void Replacement::write(std::string_view bytes) {
  asThe(path_, [&] { file_->write(bytes); });
}

// What the temporary name leads to now, in the directory the file was made in (by its path
// where the directory could not be opened, one that may be searched but not read).
bool Replacement::stillOurs(const struct stat& made) {
  struct stat now {};
  errno = 0;
  const int found = directory_ >= 0 ? disk_.lstatAt(directory_, nameOf(temporary_), now)
                                    : disk_.lstat(temporary_, now);
  if (found != 0 && errno != ENOENT) throw FileError(path_, FileOperation::Examine, lastError());
  return found == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino;
}

void Replacement::finish(Flush flush) {
  // A disk that keeps no permissions (a DOS partition) refuses this; the file then has what
  // that disk gives every file, as the old one had.
  if (keepPermissions_) file_->givePermissions(permissions_);
  struct stat made {};
  asThe(path_, [&] {
    if (flush == Flush::Now) file_->sync();
    if (!named_) {
      // Its temporary name, for the rename; from here a kill leaves it, for the next run.
      file_->link(directory_, directory_ >= 0 ? nameOf(temporary_) : temporary_);
      named_ = true;
      noteUnfinished(temporary_);
    }
    made = file_->identity();
    file_->close();
  });
  // Only the file this run made is put in the old one's place: whoever may write the
  // directory could have put anything under the temporary name meanwhile.
  if (!stillOurs(made)) {
    throw FileError(path_, FileOperation::Replace,
                    "its new contents were moved away before they could be put in place");
  }
  errno = 0;
  const int renamed = directory_ >= 0
                          ? disk_.renameAt(directory_, nameOf(temporary_), nameOf(path_))
                          : disk_.rename(temporary_, path_);
  if (renamed != 0) throw FileError(path_, FileOperation::Replace, lastError());
  finished_ = true;
  haveUnfinished = 0;
  if (flush == Flush::Now) flushDirectory(disk_, directory_);
}

}  // namespace tallyx
