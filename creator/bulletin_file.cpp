/*
 * Gathers lines in memory and sends them to one of two targets, chosen once in the constructor.
 * close() must follow the last line, since it alone writes a remainder below kFlushSize.
 */
#include "creator/bulletin_file.h"

#include "common/dos_names.h"

namespace tallyx::creator {

BulletinFile::BulletinFile(Disk& disk, const std::string& path) {
  const std::string found = findAsDos(disk, path);
  replacement_ = Replacement::begin(disk, found);
  // Exactly one target is set, so the other methods test replacement_ alone.
  if (!replacement_) inPlace_ = std::make_unique<File>(disk, found, File::Mode::Replace);
}

void BulletinFile::writeLine(std::string_view text) {
  pending_ += text;
  pending_ += "\r\n";
  if (pending_.size() >= kFlushSize) flush();
}

void BulletinFile::close() {
  flush();
  if (replacement_) {
    replacement_->finish();
  } else {
    inPlace_->close();
  }
}

void BulletinFile::flush() {
  if (pending_.empty()) return;
  if (replacement_) {
    replacement_->write(pending_);
  } else {
    inPlace_->write(pending_);
  }
  pending_.clear();
}

}  // namespace tallyx::creator
