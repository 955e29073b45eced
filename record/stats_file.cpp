#include "record/stats_file.h"

#include <sys/stat.h>

#include "common/directory_trust.h"
#include "common/dos_names.h"
#include "common/refusal.h"
#include "common/replacement.h"
#include "record/own_files.h"

namespace tallyx {
namespace {

File::Mode openMode(StatsFile::Access access) {
  return access == StatsFile::Access::Read ? File::Mode::ReadOrCreate : File::Mode::ReadWrite;
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The record under its name, believed only as one of the programs' own files (see
// requireOurs). A name that is no link is opened without following one, and made only with
// O_EXCL; the sysop's own link to the record (one that a run as root may follow, see
// refuseForeignLink) is followed only to a file that exists, and only to the file it led to
// when it was looked at, never to one swapped in meanwhile.
std::unique_ptr<File> openRecord(Disk& disk, const std::string& name, File::Mode mode) {
  struct stat seen {};
  const std::string found = findAsDos(disk, name);
  const bool link = disk.lstat(found, seen) == 0 && isSymbolicLink(seen);
  if (!link) {
    auto file = std::make_unique<File>(disk, name, mode, File::Links::Refuse);
    requireOurs(disk, *file);
    return file;
  }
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

}  // namespace

StatsFile::StatsFile(Disk& disk, Access access)
    : disk_(disk), file_(openRecord(disk, kStatsFileName, openMode(access))) {}

StatsRecord StatsFile::read() {
  RecordBytes bytes{};
  file_->readAt(0, bytes.data(), bytes.size());
  return decode(bytes);
}

std::uint64_t StatsFile::size() { return static_cast<std::uint64_t>(file_->identity().st_size); }

// A link to the record, or a second name of it, is kept: the record is then written where
// it lies (see Replacement::begin).
void StatsFile::write(const StatsRecord& record) {
  const RecordBytes bytes = encode(record);
  const std::string name = file_->path();
  const std::unique_ptr<Replacement> replacement = Replacement::begin(disk_, name);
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
    file_ = openRecord(disk_, name, File::Mode::ReadWrite);
    throw;
  }
  // Later reads and the close go to the file that now has the name.
  file_ = openRecord(disk_, name, File::Mode::ReadWrite);
}

void StatsFile::writeInPlace(const RecordBytes& bytes) {
  file_->writeAt(0, std::string_view(bytes.data(), bytes.size()));
  file_->sync();
}

void StatsFile::close() { file_->close(); }

}  // namespace tallyx
