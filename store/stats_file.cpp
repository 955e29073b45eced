#include "store/stats_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/refusal.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"
#include "platform/replacement.h"
#include "store/own_files.h"

namespace tallyx {
namespace {

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

// A link is followed only where a run as root may follow it (refuseForeignLink), and only
// to the file it led to when it was looked at, never to one swapped in meanwhile.
std::unique_ptr<File> openStatsFile(Disk& disk, const std::string& name, File::Mode mode) {
  try {
    auto file = std::make_unique<File>(disk, name, mode, File::Links::Refuse);
    requireOurs(disk, *file);
    return file;
  } catch (const FileError& error) {
    if (error.code() != ELOOP) throw;
  }
  // A symbolic link: looked at, then followed to what it led to then.
  struct stat seen {};
  const std::string found = findAsDos(disk, name);
  if (disk.lstat(found, seen) != 0 || !isSymbolicLink(seen))
    throw Refusal(found + " became a symbolic link while it was opened; nothing was written");
  refuseForeignLink(disk, found, seen);
  struct stat target {};
  const bool reached = disk.stat(found, target) == 0;
  auto file = std::make_unique<File>(disk, name, mode, File::Links::FollowToExisting);
  requireRegularFile(*file);
  if (!reached || !sameFile(target, file->identity()))
    throw Refusal(file->path() + " led elsewhere when it was opened than when it was looked at; " +
                  "nothing was written");
  requireOurs(disk, *file);
  return file;
}

std::string madeRecordNotice(Disk& disk) {
  return std::string(kStatsFileName) + " did not exist in " + disk.currentDirectory() + ": made it";
}

StatsFile::StatsFile(Disk& disk, NewFiles newFiles)
    : StatsFile(disk, File::Mode::ReadWrite, newFiles) {}

// A file only read is never replaced: its answer is never asked.
StatsFile StatsFile::toRead(Disk& disk) {
  return StatsFile(disk, File::Mode::ReadOrCreate, NewFiles::Taken);
}

StatsFile::StatsFile(Disk& disk, File::Mode mode, NewFiles newFiles)
    : disk_(disk),
      newFiles_(newFiles),
      made_(!disk.exists(findAsDos(disk, kStatsFileName))),
      file_(openStatsFile(disk, kStatsFileName, mode)) {
  made_ = made_ && size() == 0;
}

StatsRecord StatsFile::read() {
  RecordBytes bytes{};
  file_->readAt(0, bytes.data(), bytes.size());
  return decode(bytes);
}

std::uint64_t StatsFile::size() { return static_cast<std::uint64_t>(file_->identity().st_size); }

// A link to the record, or a second name of it, is kept, and a directory that takes no new
// file has none made in it: the record is then written where it lies (see Replacement::begin).
void StatsFile::write(const StatsRecord& record) {
  const RecordBytes bytes = encode(record);
  const std::string name = file_->path();
  const std::unique_ptr<Replacement> replacement = Replacement::begin(disk_, name, newFiles_);
  if (!replacement) return writeInPlace(bytes);
  replacement->write(std::string_view(bytes.data(), bytes.size()));
  char chunk[64 * 1024];
  std::uint64_t offset = kRecordSize;
  for (std::size_t n; (n = file_->readAt(offset, chunk, sizeof chunk)) > 0; offset += n) {
    replacement->write(std::string_view(chunk, n));
  }
  // Windows renames no file over one that is open; every byte needed is copied by now.
  file_->close();
  try {
    replacement->finish();
  } catch (const FileError&) {
    // The old file keeps the name: the record stays usable for a write that puts it right.
    file_ = openStatsFile(disk_, name, File::Mode::ReadWrite);
    throw;
  }
  // Later reads and the close go to the file that now has the name.
  file_ = openStatsFile(disk_, name, File::Mode::ReadWrite);
}

void StatsFile::writeInPlace(const RecordBytes& bytes) {
  file_->writeAt(0, std::string_view(bytes.data(), bytes.size()));
  file_->sync();
}

void StatsFile::close() { file_->close(); }

}  // namespace tallyx
