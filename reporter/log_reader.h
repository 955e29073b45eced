#pragma once
// The activity log, line by line, as a stream: a line runs up to its carriage return, a line
// feed right behind the carriage return is skipped, and a line feed alone ends no line. A
// last line without a carriage return is still a line. However long a line is, it is handed
// over in pieces and never held whole. The lines that lie whole in the buffer can also be
// taken all at once.

#include <array>
#include <cstring>
#include <string_view>

#include "common/file.h"

namespace tallyx::reporter {

class LogReader {
 public:
  explicit LogReader(File& file) : file_(file) {}

  // Whether every line has been read.
  bool atEnd() {
    if (!fill()) return true;
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[position_] == '\n') ++position_;
      if (!fill()) return true;
    }
    return false;
  }

  // Reads the next line, handing its bytes to `consume(std::string_view)` in one or more
  // pieces (none for an empty line). Returns false when there is no further line.
  template <class Consume>
  bool nextLine(Consume&& consume) {
    if (atEnd()) return false;
    while (fill()) {
      const char* start = buffer_.data() + position_;
      const std::size_t available = end_ - position_;
      const void* cr = std::memchr(start, '\r', available);
      if (cr != nullptr) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        if (length > 0) consume(std::string_view(start, length));
        position_ += length + 1;
        skipLineFeed_ = true;
        return true;
      }
      consume(std::string_view(start, available));
      position_ = end_;
    }
    return true;  // the last line had no line end
  }

  // The lines that lie whole in the buffer from the next line on: up to and including the
  // buffer's last carriage return. Empty when the next line runs past the buffer (or is the last, without a line end);
  // nextLine() reads that one. The bytes stay valid until the reader is used again.
  std::string_view completeLines() {
    if (atEnd()) return {};
    const std::string_view rest(buffer_.data() + position_, end_ - position_);
    return rest.substr(0, rest.rfind('\r') + 1);  // npos + 1 is 0: no complete line
  }
  // Goes past `size` bytes of what completeLines() gave, which end with a carriage return.
  void skip(std::size_t size) {
    position_ += size;
    skipLineFeed_ = size > 0;
  }

 private:
  // Data in the buffer, reading more when it is used up; false at the end of the file.
  bool fill() {
    if (position_ < end_) return true;
    position_ = 0;
    end_ = file_.read(buffer_.data(), buffer_.size());
    return end_ > 0;
  }

  File& file_;
  std::array<char, 64 * 1024> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool skipLineFeed_ = false;  // the last line ended in a carriage return
};

}  // namespace tallyx::reporter
