#include "creator/bulletin_file.h"

#include "common/dos_names.h"

namespace tallyx::creator {

BulletinFile::BulletinFile(Disk& disk, const std::string& path) {
  const std::string found = findAsDos(disk, path);
  replacement_ = Replacement::begin(disk, found);
  if (!replacement_) inPlace_ = std::make_unique<File>(disk, found, File::Mode::Replace);
}

void BulletinFile::writeLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  if (replacement_) {
    replacement_->write(line);
  } else {
    inPlace_->write(line);
  }
}

void BulletinFile::close() {
  if (replacement_) {
    replacement_->finish();
  } else {
    inPlace_->close();
  }
}

}  // namespace tallyx::creator
