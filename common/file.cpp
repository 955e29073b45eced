/*
 * Holds one descriptor opened through a Disk and turns failed calls into FileError, which carries
 * the path and the operation. Each call that can throw clears errno first, so that lastError does
 * not report a stale code. Writes and positioned reads loop over partial transfers. An explicit
 * close reports its failure; the destructor closes without reporting.
 */
#include "common/file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "common/dos_names.h"

namespace tallyx {
namespace {

int openFlags(File::Mode mode) {
  switch (mode) {
    case File::Mode::Read: return O_RDONLY;
    case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case File::Mode::ReadWrite: return O_RDWR | O_CREAT;
    case File::Mode::Replace: return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::ReadOrCreate:
      return O_RDONLY | O_CREAT;
    case File::Mode::CreateNew:
      // An existing name, a symbolic link included, makes the open fail, so the file is one this
      // call made.
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  return O_RDONLY;
}

// errno, or EIO when a call failed without saying why (a write that wrote nothing).
int lastError() { return errno != 0 ? errno : EIO; }

}  // namespace

// The base class is initialised before the members, so the message is built while path and
// operation still hold their text; the moves come after.
FileError::FileError(std::string path, std::string operation, int code)
    : std::runtime_error("cannot " + operation + " " + path + ": error " + std::to_string(code) +
                         " (" + std::strerror(code) + ")"),
      path_(std::move(path)),
      operation_(std::move(operation)),
      code_(code) {}

FileError::FileError(std::string path, std::string operation, std::string_view reason)
    : std::runtime_error("cannot " + operation + " " + path + ": " + std::string(reason)),
      path_(std::move(path)),
      operation_(std::move(operation)),
      code_(0) {}

std::string errorReport(std::string_view program, const FileError& error) {
  return std::string(program) + ": " + error.what();
}

// CreateNew takes the name exactly as given; the other modes first look for an existing entry that
// differs only in case. If the open fails, the constructor throws and the destructor does not run.
File::File(Disk& disk, std::string path, Mode mode)
    : disk_(disk), path_(mode == Mode::CreateNew ? std::move(path) : findAsDos(disk, path)) {
  errno = 0;
  fd_ = disk_.open(path_, openFlags(mode), 0666);
  if (fd_ < 0) fail("open", lastError());
}

File::~File() {
  if (fd_ >= 0) disk_.close(fd_);
}

std::size_t File::read(char* buffer, std::size_t size) {
  errno = 0;
  const ssize_t n = disk_.read(fd_, buffer, size);
  if (n < 0) fail("read", lastError());
  return static_cast<std::size_t>(n);
}

// Returns less than asked only at the end of the file: 100 bytes wanted at offset 950 of a
// 1000-byte file give 50.
std::size_t File::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    errno = 0;
    const ssize_t n = disk_.pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) fail("read", lastError());
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void File::write(std::string_view bytes) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t n = disk_.write(fd_, bytes.data(), bytes.size());
    // Zero counts as a failure too, since the loop would otherwise never end.
    if (n <= 0) fail("write", lastError());
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void File::writeAt(std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t n = disk_.pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n <= 0) fail("write", lastError());
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
}

void File::sync() {
  errno = 0;
  if (disk_.fsync(fd_) != 0) fail("flush", lastError());
}

void File::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the call, so that a close that fails and throws is not repeated by the
  // destructor on a number the system may have given out again.
  fd_ = -1;
  errno = 0;
  if (disk_.close(fd) != 0) fail("close", lastError());
}

void File::fail(const char* operation, int code) const { throw FileError(path_, operation, code); }

}  // namespace tallyx
