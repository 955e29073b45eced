#include "record/stats_file.h"

#include <fcntl.h>

#include <cerrno>

#include "common/dos_names.h"

namespace tallyx {
namespace {

// The new contents are made whole beside the file, then put in its place by a rename,
// which the file system does at once: a write that fails half-way, a full disk or a machine
// switched off mid-write can never leave a record that is half old and half new.
std::string replacementName(const std::string& name) { return name + ".new"; }

// Replacing the name would cut the file off from another name it has (a hard link) or put a
// plain file where a symbolic link was; such a file is written where it lies.
bool replaceable(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_nlink == 1; }

}  // namespace

StatsFile::StatsFile(Disk& disk)
    : disk_(disk), file_(std::make_unique<File>(disk, kStatsFileName, File::Mode::ReadWrite)) {}

StatsRecord StatsFile::read() {
  RecordBytes bytes{};
  file_->readAt(0, bytes.data(), bytes.size());
  return decode(bytes);
}

void StatsFile::write(const StatsRecord& record) {
  const RecordBytes bytes = encode(record);
  const std::string name = findAsDos(disk_, kStatsFileName);
  struct stat info {};
  errno = 0;
  if (disk_.lstat(name, info) != 0) throw FileError(kStatsFileName, "examine", errno ? errno : EIO);
  if (!replaceable(info)) return writeInPlace(bytes);
  try {
    replaceWhole(bytes, name, info.st_mode & 07777);
  } catch (const FileError& error) {
    // A directory the sysop may not create files in, around a file he may write: as before.
    const bool cannotCreate = error.path() == replacementName(name) && error.operation() == "open" &&
                              (error.code() == EACCES || error.code() == EPERM);
    if (!cannotCreate) throw;
    writeInPlace(bytes);
  }
}

void StatsFile::writeInPlace(const RecordBytes& bytes) {
  file_->writeAt(0, std::string_view(bytes.data(), bytes.size()));
  file_->sync();
}

void StatsFile::replaceWhole(const RecordBytes& bytes, const std::string& name, mode_t mode) {
  const std::string temporary = replacementName(name);
  File replacement(disk_, temporary, File::Mode::Replace);
  replacement.write(std::string_view(bytes.data(), bytes.size()));
  char chunk[64 * 1024];
  std::uint64_t offset = kRecordSize;
  for (std::size_t n; (n = file_->readAt(offset, chunk, sizeof chunk)) > 0; offset += n) {
    replacement.write(std::string_view(chunk, n));
  }
  // A disk that keeps no permissions (a DOS partition) refuses this; the file then has what
  // that disk gives every file, as the old one had.
  disk_.chmod(temporary, mode);
  replacement.sync();
  replacement.close();

  errno = 0;
  if (disk_.rename(temporary, name) != 0) throw FileError(kStatsFileName, "replace", errno ? errno : EIO);
  flushDirectory();

  // Later reads and the close go to the file that now has the name.
  file_->close();
  file_ = std::make_unique<File>(disk_, name, File::Mode::ReadWrite);
}

// The rename itself on the disk, against a machine switched off: the directory's entry is
// what changed. Some file systems cannot flush a directory; the new contents are in place
// all the same, and a run must not stop for that (a report here would keep TALLYX from
// marking a log whose counts are saved).
void StatsFile::flushDirectory() {
  const int fd = disk_.open(".", O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return;
  disk_.fsync(fd);
  disk_.close(fd);
}

void StatsFile::close() { file_->close(); }

}  // namespace tallyx
