#pragma once
// The bulletin on the disk: each line as assembled, then CR LF, written as it comes so that
// a failure leaves every line before it in the file.

#include <string>
#include <string_view>

#include "common/disk.h"
#include "common/file.h"
#include "creator/rendering.h"

namespace tallyx::creator {

class BulletinFile : public LineSink {
 public:
  // Creates the file, or empties the one the path names (in any case of its letters).
  BulletinFile(Disk& disk, std::string path);
  void writeLine(std::string_view text) override;
  void close();

 private:
  File file_;
};

}  // namespace tallyx::creator
