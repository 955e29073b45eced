#include "record/stats_file.h"

#include "common/dos_names.h"
#include "common/replacement.h"
#include "record/own_files.h"

namespace tallyx {
namespace {

File::Mode openMode(StatsFile::Access access) {
  return access == StatsFile::Access::Read ? File::Mode::ReadOrCreate : File::Mode::ReadWrite;
}

}  // namespace

StatsFile::StatsFile(Disk& disk, Access access)
    : disk_(disk),
      made_(!disk.exists(findAsDos(disk, kStatsFileName))),
      file_(std::make_unique<File>(disk, kStatsFileName, openMode(access))) {
  requireRegularFile(*file_);
  made_ = made_ && size() == 0;
}

std::string madeRecordNotice(Disk& disk) {
  return std::string(kStatsFileName) + " did not exist in " + disk.currentDirectory() + ": made it";
}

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
    file_ = std::make_unique<File>(disk_, name, File::Mode::ReadWrite);
    throw;
  }
  // Later reads and the close go to the file that now has the name.
  file_ = std::make_unique<File>(disk_, name, File::Mode::ReadWrite);
  requireRegularFile(*file_);
}

void StatsFile::writeInPlace(const RecordBytes& bytes) {
  file_->writeAt(0, std::string_view(bytes.data(), bytes.size()));
  file_->sync();
}

void StatsFile::close() { file_->close(); }

}  // namespace tallyx
