#pragma once
// The bulletin on the disk: each line as assembled, then CR LF. The lines go to a file
// beside the bulletin that takes its place once complete, so that a failure leaves the
// previous bulletin whole (see platform/replacement.h). They are gathered and written a large
// piece at a time: a whole bulletin in one write.

#include <memory>
#include <string>
#include <string_view>

#include "creator/rendering.h"
#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "platform/replacement.h"

namespace tallyx::creator {

class BulletinFile : public LineSink {
 public:
  // Starts the bulletin that `path` names (found in any case of its letters); `newFiles` is
  // whether its directory takes a new file, found where the program began.
  BulletinFile(Disk& disk, const std::string& path, NewFiles newFiles);
  void writeLine(std::string_view text) override;
  // The complete bulletin in place.
  void close();

 private:
  static constexpr std::size_t kFlushSize = 256 * 1024;  // far more than any bulletin
  void flush();

  std::string pending_;  // lines not yet written
  std::unique_ptr<Replacement> replacement_;
  std::unique_ptr<File> inPlace_;  // a link, or in a directory that takes no new file
};

}  // namespace tallyx::creator
