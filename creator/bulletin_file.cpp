#include "creator/bulletin_file.h"

namespace tallyx::creator {

BulletinFile::BulletinFile(Disk& disk, std::string path)
    : file_(disk, std::move(path), File::Mode::Replace) {}

void BulletinFile::writeLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  file_.write(line);
}

void BulletinFile::close() { file_.close(); }

}  // namespace tallyx::creator
