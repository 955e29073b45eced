#include "reporter/activity_log.h"

#include <cerrno>
#include <optional>
#include <string>

#include "common/refusal.h"
#include "counting/line_places.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"
#include "store/lock_holder.h"
#include "store/own_files.h"
#include "store/stats_file.h"

namespace tallyx::reporter {
namespace {

// Where the logs' lock file cannot be made (a directory that takes no new file), the lock is
// taken on the log itself, far behind its end, where the board's own locks of the records
// it writes, if it takes any, never reach.
constexpr std::uint64_t kLogLockByte = std::uint64_t{1} << 62;

FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// In the logs' lock file, each log has a byte of its own, taken from its identity, so that a
// second log counted into the same record is refused by the record's lock and names it; the
// byte behind it names the process holding it.
std::uint64_t lockByteOf(FileIdentity log) {
  constexpr std::uint64_t kBytes = std::uint64_t{1} << 40;
  return 2 * ((log.device * 1000003u + log.inode) % kBytes);
}

}  // namespace

ActivityLog::ActivityLog(Disk& disk, std::string path) : disk_(disk), path_(std::move(path)) {
  refuseIfOwnFile();
  try {
    File look(disk_, path_, File::Mode::Inspect);
    refuseIfNotCountable(look.identity());
    look.close();
  } catch (const FileError& error) {
    // A log that does not exist yet is created by open(), as on a first run.
    if (error.operation() != FileOperation::Open || error.code() != ENOENT) throw;
  }
}

void ActivityLog::refuseIfOwnFile() const {
  if (const std::optional<OwnFile> own = ownFileAt(disk_, path_)) {
    throw Refusal(path_ + " is " + std::string(own->role) + (own->name.empty() ? "" : " ") +
                  std::string(own->name) + ", not an activity log; nothing was written");
  }
}

void ActivityLog::refuseIfNotCountable(const struct stat& info) const {
  if (!S_ISREG(info.st_mode)) {
    throw Refusal(path_ +
                  " is not a regular file (a pipe, a device or a directory); nothing was written");
  }
  refuseIfOwnFile();
}

// The log is opened so that nothing put under its name meanwhile leads the write elsewhere:
// a name that was no link is opened without following one (a link swapped in is refused)
// and made only with O_EXCL; a link (the sysop's own, see refuseForeignLink) is followed
// only to a file that exists, the one it led to when it was looked at.
void ActivityLog::open() {
  bool link = false;
  struct stat target {};
  bool reached = false;
  try {
    file_ = std::make_unique<File>(disk_, path_, File::Mode::ReadAppend, File::Links::Refuse);
  } catch (const FileError& error) {
    if (error.code() != ELOOP) throw;
    // A symbolic link: looked at, then followed to what it led to then.
    const std::string name = findAsDos(disk_, path_);
    struct stat seen {};
    link = disk_.lstat(name, seen) == 0 && isSymbolicLink(seen);
    if (!link)
      throw Refusal(path_ + " became a symbolic link while it was opened; nothing was written");
    refuseForeignLink(disk_, name, seen);
    reached = disk_.stat(name, target) == 0;
    file_ =
        std::make_unique<File>(disk_, path_, File::Mode::ReadAppend, File::Links::FollowToExisting);
  }
  const struct stat info = file_->identity();
  made_ = file_->made() && info.st_size == 0;
  // What the name gives now, should it have been swapped since it was looked at.
  refuseIfNotCountable(info);
  if (link && (!reached || info.st_dev != target.st_dev || info.st_ino != target.st_ino))
    throw Refusal(path_ + " led elsewhere when it was opened than when it was looked at; " +
                  "nothing was written");
  refuseForeignTarget(disk_, file_->path(), info, link);
  identity_ = identityOf(info);
}

void ActivityLog::lock(NewFiles newFiles) {
  // A lock file there already is locked by every run, whatever the directory answered it.
  if (newFiles == NewFiles::Refused && !disk_.exists(findAsDos(disk_, kLogLockName))) {
    // Any reader of the log may lock it: the holder is named only as the system shows it.
    if (!tryLockWithin(*file_, kLogLockByte)) {
      if (const long process = ourHolder(disk_, *file_, kLogLockByte + 1, "TALLYX"))
        refuseAsCounted("process " + std::to_string(process));
      throw Refusal(path_ + " is locked by " + describedHolder(disk_, *file_, kLogLockByte) +
                    "; nothing was written");
    }
    file_->tryLockAsProcess(kLogLockByte + 1);
    return;
  }
  lock_ = openLockFile(disk_, kLogLockName);
  const std::uint64_t byte = lockByteOf(identity_);
  if (!lock_->tryLock(byte)) {
    const long process = holderProcess(*lock_, byte + 1);
    refuseAsCounted(process > 0 ? "process " + std::to_string(process) : "another process");
  }
  lock_->tryLockAsProcess(byte + 1);
}

void ActivityLog::refuseAsCounted(const std::string& holder) const {
  throw Refusal(path_ + " is being counted by another run of TALLYX, held by " + holder +
                "; nothing was written");
}

void ActivityLog::removeIfMadeEmpty() {
  if (!made_ || !file_ || size() != 0) return;
  const std::string name = file_->path();
  file_->close();
  disk_.unlink(name);
}

std::uint64_t ActivityLog::size() { return static_cast<std::uint64_t>(file_->identity().st_size); }

std::uint64_t ActivityLog::append(std::string_view bytes) {
  file_->write(bytes);
  return file_->position() - bytes.size();
}

Landing ActivityLog::appendBlock(std::string_view bytes, bool& cutBack) {
  Landing landing;
  std::size_t written = 0;
  bool landed = true;  // where every written byte lies is known
  cutBack = false;
  try {
    while (written < bytes.size()) {
      const std::size_t n = file_->writeSome(bytes.substr(written));
      const bool first = written == 0;
      written += n;
      landed = false;
      const std::uint64_t end = file_->position();
      landed = true;
      if (first) {
        landing.begin = end - n;
      } else if (end - n != landing.end) {
        landing.whole = false;
      }
      landing.end = end;
    }
  } catch (const FileError&) {
    // What reached the log is made a line that counts nothing, never cut off (endOwnBytes).
    // Bytes of ours right behind a piece of the board's line, with no line end of ours in
    // front, are left as they are: made a line, they would break the board's line in two.
    try {
      const std::string_view ours = bytes.substr(0, written);
      if (written == 0) {
        cutBack = true;
      } else if (landed && landing.whole &&
                 (beginsLine(*file_, landing.begin) || ours.front() == '\r')) {
        endOwnBytes(landing.begin, ours);
        cutBack = true;
      }
    } catch (const FileError&) {
    }
    throw;
  }
  return landing;
}

void ActivityLog::endOwnBytes(std::uint64_t offset, std::string_view ours) {
  std::string line(ours.size(), '=');
  std::size_t lineEnds = 0;  // of ours, in front: they end the line in front of them
  while (lineEnds < ours.size() && (ours[lineEnds] == '\r' || ours[lineEnds] == '\n')) {
    line[lineEnds] = ours[lineEnds];
    ++lineEnds;
  }
  if (ours.size() - lineEnds >= 2) {
    line.replace(line.size() - 2, 2, "\r\n");
  } else if (lineEnds < ours.size()) {
    line.back() = '\r';
  }
  File inPlace(disk_, file_->path(), File::Mode::ReadWrite, File::Links::FollowToExisting);
  if (identityOf(inPlace.identity()) != identity_)
    throw FileError(path_, FileOperation::Write, "the log was replaced meanwhile");
  inPlace.writeAt(offset, line);
  inPlace.sync();
  inPlace.close();
}

}  // namespace tallyx::reporter
