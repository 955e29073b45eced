/*
 * Wraps one descriptor of a Disk: the constructor opens it by mode, the other calls read, write,
 * lock or examine it, and close() or the destructor gives it back. Modes that may meet an existing
 * file first search for its name regardless of case and then check for a foreign link, in that
 * order, because the check must see the name that is opened. fail() throws a FileError with the
 * path, the operation and the error code, so errno is cleared before calls whose failure is
 * thrown. giveOwner, givePermissions and lockHolder report failure through their results instead.
 */
#include "platform/file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/directory_trust.h"
#include "platform/dos_names.h"

namespace tallyx {
namespace {

int openFlags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::ReadWrite:
      return O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY;
    // O_TRUNC empties an existing file during the open itself, so its old contents are gone before
    // the first write.
    case File::Mode::Replace: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::ReadOrCreate:
      return O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY;
    case File::Mode::CreateNew:
    case File::Mode::Unnamed:
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    case File::Mode::Inspect:
      // O_NONBLOCK lets the open of a FIFO found under the name return at once instead of waiting
      // for a writer.
      return O_RDONLY | O_NONBLOCK | O_NOCTTY;
    case File::Mode::ReadAppend:
      return O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY;
    case File::Mode::Overwrite:
      return O_WRONLY | O_CREAT | O_NOCTTY;
    case File::Mode::OwnFile:
      return O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  }
  return O_RDONLY;
}

// errno, or EIO when a call failed without saying why (a write that wrote nothing).
int lastError() { return errno != 0 ? errno : EIO; }

struct OperationVerb {
  FileOperation operation;
  std::string_view verb;
};

constexpr OperationVerb kOperationVerbs[] = {
    {FileOperation::Open, "open"},        {FileOperation::Read, "read"},
    {FileOperation::Write, "write"},      {FileOperation::Flush, "flush"},
    {FileOperation::Close, "close"},      {FileOperation::Examine, "examine"},
    {FileOperation::Replace, "replace"},  {FileOperation::Lock, "lock"},
    {FileOperation::CutBack, "cut back"}, {FileOperation::Remove, "remove"},
};

// Row n names operation n, so that the verb is found by its place and no operation lacks one.
constexpr bool eachOperationInItsRow() {
  for (std::size_t n = 0; n < std::size(kOperationVerbs); ++n) {
    if (static_cast<std::size_t>(kOperationVerbs[n].operation) != n) return false;
  }
  // The loop alone would accept a table that ends too early. Requiring Remove in the last row
  // catches that, as long as Remove stays the last value of the enumeration.
  return kOperationVerbs[std::size(kOperationVerbs) - 1].operation == FileOperation::Remove;
}
static_assert(eachOperationInItsRow());

}  // namespace

std::string_view verbOf(FileOperation operation) {
  return kOperationVerbs[static_cast<std::size_t>(operation)].verb;
}

namespace {

std::string failureText(FileOperation operation, const std::string& path, const std::string& reason,
                        const std::string& consequence) {
  return "cannot " + std::string(verbOf(operation)) + " " + path +
         (consequence.empty() ? "" : " (" + consequence + ")") + ": " + reason;
}

std::string systemReason(int code) {
  return "error " + std::to_string(code) + " (" + std::strerror(code) + ")";
}

}  // namespace

// The base class is initialised before the members, so failureText() reads the strings before they
// are moved away. With a consequence the text runs "cannot write PATH (CONSEQUENCE): REASON";
// without one the brackets are left out.
FileError::FileError(std::string path, FileOperation operation, int code, std::string reason,
                     std::string consequence)
    : std::runtime_error(failureText(operation, path, reason, consequence)),
      path_(std::move(path)),
      operation_(operation),
      code_(code),
      reason_(std::move(reason)),
      consequence_(std::move(consequence)) {}

FileError::FileError(std::string path, FileOperation operation, int code)
    : FileError(std::move(path), operation, code, systemReason(code), {}) {}

FileError::FileError(std::string path, FileOperation operation, std::string_view reason)
    : FileError(std::move(path), operation, 0, std::string(reason), {}) {}

// Builds the message anew from the stored parts, so a consequence the earlier failure had is
// replaced, not added to.
FileError::FileError(const FileError& failure, std::string consequence)
    : FileError(failure.path_, failure.operation_, failure.code_, failure.reason_,
                std::move(consequence)) {}

std::string errorReport(std::string_view program, const FileError& error) {
  return std::string(program) + ": " + error.what();
}

namespace {

// Opens an existing file without O_CREAT, and makes a missing one with O_EXCL: a name that
// is a link (made meanwhile too) is then refused by O_NOFOLLOW or O_EXCL, never followed.
// A name made or removed by another between the two tries is tried again, a few times.
int openOrMake(Disk& disk, const std::string& path, int flags, mode_t mode, bool& made) {
  constexpr int kTries = 4;
  int fd = -1;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    errno = 0;
    fd = disk.open(path, flags & ~O_CREAT, 0);
    if (fd >= 0 || errno != ENOENT) return fd;
    errno = 0;
    fd = disk.open(path, flags | O_EXCL, mode);
    if (fd >= 0) made = true;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  // After four rounds in which the name kept vanishing and reappearing, errno still holds EEXIST
  // from the last try, which the constructor reports.
  return fd;
}

}  // namespace

File::File(Disk& disk, std::string path, Mode mode, Links links)
    : disk_(disk),
      path_(mode == Mode::CreateNew || mode == Mode::Unnamed ? std::move(path)
                                                             : findAsDos(disk, path)) {
  // A new file is made under its own name, never through a link: there is none to look at.
  const bool made = mode == Mode::CreateNew || mode == Mode::Unnamed;
  if (!made) refuseForeignLink(disk_, path_);
  errno = 0;
  // A lock file is made for its owner alone, until it is given the classes that may have it.
  int flags = openFlags(mode);
  if (mode == Mode::OwnFile || links == Links::Refuse) flags |= O_NOFOLLOW;
  // Without O_CREAT a missing name, or a link that leads to nothing, fails to open instead of
  // making a file.
  if (links == Links::FollowToExisting) flags &= ~O_CREAT;
  const mode_t permissions = mode == Mode::OwnFile ? 0600 : 0666;
  if (mode == Mode::Unnamed) {
    fd_ = disk_.openUnnamed(path_, 0666);
  } else if ((flags & O_NOFOLLOW) != 0 && (flags & O_CREAT) != 0 && (flags & O_EXCL) == 0) {
    fd_ = openOrMake(disk_, path_, flags, permissions, made_);
  } else {
    fd_ = disk_.open(path_, flags, permissions);
    // Only O_EXCL proves that this open made the file. After a plain O_CREAT, as in Append, nobody
    // can tell whether it was there before, so made_ does not claim it.
    made_ = fd_ >= 0 && (flags & O_EXCL) != 0;
  }
  // A throw from here leaves nothing to close: there is no descriptor, and the destructor does not
  // run for an unfinished object.
  if (fd_ < 0) fail(FileOperation::Open, lastError());
}

File::~File() {
  if (fd_ >= 0) disk_.close(fd_);
}

std::size_t File::read(char* buffer, std::size_t size) {
  errno = 0;
  const ssize_t n = disk_.read(fd_, buffer, size);
  if (n < 0) fail(FileOperation::Read, lastError());
  return static_cast<std::size_t>(n);
}

std::size_t File::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    errno = 0;
    const ssize_t n = disk_.pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) fail(FileOperation::Read, lastError());
    // A short count means the end of the file was reached, since partial reads are continued;
    // readSomeAt() makes one call and may return less earlier.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t File::readSomeAt(std::uint64_t offset, char* buffer, std::size_t size) {
  errno = 0;
  const ssize_t n = disk_.pread(fd_, buffer, size, static_cast<off_t>(offset));
  if (n < 0) fail(FileOperation::Read, lastError());
  return static_cast<std::size_t>(n);
}

std::size_t File::writeSome(std::string_view bytes) {
  errno = 0;
  const ssize_t n = disk_.write(fd_, bytes.data(), bytes.size());
  // Zero bytes written counts as failure, so callers looping over the rest cannot spin forever. An
  // empty `bytes` therefore must not be passed here, whereas write() and writeAt() simply return.
  if (n <= 0) fail(FileOperation::Write, lastError());
  return static_cast<std::size_t>(n);
}

struct stat File::identity() {
  struct stat info {};
  errno = 0;
  if (disk_.fstat(fd_, info) != 0) fail(FileOperation::Examine, lastError());
  return info;
}

// Failure is returned, not thrown, so the caller decides whether to go on with the owner
// unchanged.
bool File::giveOwner(uid_t owner, gid_t group) { return disk_.fchown(fd_, owner, group) == 0; }

bool File::givePermissions(mode_t permissions) { return disk_.fchmod(fd_, permissions) == 0; }

namespace {

// A file system that keeps no locks (some network shares, an old kernel): the programs run
// there as they did before they locked anything, rather than not at all.
bool keepsNoLocks(int code) {
  return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS || code == EINVAL;
}

}  // namespace

bool File::tryLock(std::uint64_t byte) {
  errno = 0;
  if (disk_.lock(fd_, static_cast<off_t>(byte)) == 0) return true;
  if (errno == EWOULDBLOCK || errno == EAGAIN) return false;
  // Here true means only that the run may go on, not that others are kept out; lockedElsewhere()
  // answers false in the same case.
  if (keepsNoLocks(errno)) return true;
  fail(FileOperation::Lock, lastError());
}

bool File::tryLockAsProcess(std::uint64_t byte) {
  errno = 0;
  if (disk_.lockAsProcess(fd_, static_cast<off_t>(byte)) == 0) return true;
  if (errno == EWOULDBLOCK || errno == EAGAIN) return false;
  if (keepsNoLocks(errno)) return true;
  fail(FileOperation::Lock, lastError());
}

long File::lockHolder(std::uint64_t byte) {
  errno = 0;
  const long holder = disk_.lockHolder(fd_, static_cast<off_t>(byte));
  // A failed query gives 0 as well, so 0 does not prove that the byte is free.
  return holder > 0 ? holder : 0;
}

bool File::lockedElsewhere(std::uint64_t byte) {
  errno = 0;
  const int held = disk_.locked(fd_, static_cast<off_t>(byte));
  if (held < 0 && keepsNoLocks(errno)) return false;
  if (held < 0) fail(FileOperation::Lock, lastError());
  return held == 1;
}

void File::truncate(std::uint64_t size) {
  errno = 0;
  if (disk_.truncate(fd_, static_cast<off_t>(size)) != 0) fail(FileOperation::CutBack, lastError());
}

std::uint64_t File::position() {
  errno = 0;
  const off_t at = disk_.position(fd_);
  if (at < 0) fail(FileOperation::Examine, lastError());
  return static_cast<std::uint64_t>(at);
}

void File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t n = disk_.write(fd_, bytes.data(), bytes.size());
    if (n <= 0) fail(FileOperation::Write, lastError());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void File::writeAt(std::uint64_t offset, std::string_view bytes) {
  // Each round moves the offset on with the remaining bytes: after 3 of 10 bytes at 100, the next
  // call writes 7 at 103. On Linux a descriptor opened with O_APPEND ignores the offset and writes
  // at the end.
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t n = disk_.pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n <= 0) fail(FileOperation::Write, lastError());
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
}

void File::sync() {
  errno = 0;
  if (disk_.fsync(fd_) != 0) fail(FileOperation::Flush, lastError());
}

void File::link(int directory, const std::string& name) {
  errno = 0;
  // The error shows the path the file was opened with, not `name`.
  if (disk_.linkAt(fd_, directory, name) != 0) fail(FileOperation::Replace, lastError());
}

void File::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // The descriptor is forgotten before the close, so that neither a second call nor the destructor
  // closes that number again, even after a failure; by then it could belong to another file.
  // Unlike the destructor, this call reports an error that surfaces only on closing.
  fd_ = -1;
  errno = 0;
  if (disk_.close(fd) != 0) fail(FileOperation::Close, lastError());
}

void File::fail(FileOperation operation, int code) const {
  throw FileError(path_, operation, code);
}

}  // namespace tallyx
