#pragma once
// The activity log, line by line, as a stream: a line runs up to its carriage return, a line
// feed right behind the carriage return is skipped, and a line feed alone ends no line. A
// last line without a carriage return is still a line, unless the reader is told that the
// board may still be writing it (holdUnendedLine). However long a line is, it is handed over
// in pieces and never held whole. The lines that lie whole in the buffer are handed to a
// LineSink a batch at a time.
//
// The reader is the one owner of its buffer and of the end of the input: whatever it hands
// over is a view for the length of the call, and only the reader says whether a line is left.
// The reader keeps its own place in the file and reads from it whatever the descriptor's
// own position is, so that the run may append to the log through the same descriptor. At the
// end it reads again on every question: what the board has appended since is read on.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "counting/line_ends.h"

namespace tallyx {

// Bytes of the log that the run wrote itself inside a line of the board's: a block that
// landed right behind a piece of a line the board wrote between the run's look at the log's
// end and its append. The line is the piece and what the board wrote behind the block.
struct OwnBlock {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// What LogReader::read() hands the lines to, all without their line ends:
// - wholeLines(lines): lines that lie whole in the reader's buffer, in order, each followed
//   there by its carriage return (which a matcher may read as the line's end);
// - linePiece(piece): the next piece of a line that runs past the buffer;
// - lineEnded(): the end of that line.
template <class Sink>
concept LineSink = requires(Sink& sink, std::span<const std::string_view> lines,
                            std::string_view piece) {
  sink.wholeLines(lines);
  sink.linePiece(piece);
  sink.lineEnded();
};

class LogReader {
 public:
  static constexpr std::size_t kBatchLines = 2048;  // the most lines of one wholeLines()

  explicit LogReader(File& file) : file_(file) {}
  // Reads from `offset` on, which lies right behind a line's carriage return (a line feed
  // there is that line's).
  LogReader(File& file, std::uint64_t offset)
      : file_(file), fileOffset_(offset), skipLineFeed_(offset > 0) {}

  // With `hold` a last line without its carriage return is not read (atEnd() says so): the
  // board may be half-way through writing it.
  void holdUnendedLine(bool hold) { holdUnended_ = hold; }
  // Nothing is read at or behind `offset` (none: the whole file).
  void stopAt(std::optional<std::uint64_t> offset) { stopAt_ = offset; }
  // Reads from `offset` on, where a line begins; `afterCarriageReturn`: the byte in front of it
  // ended a line, so that a line feed at `offset` is skipped.
  void startAt(std::uint64_t offset, bool afterCarriageReturn) {
    fileOffset_ = offset;
    position_ = end_ = 0;
    skipLineFeed_ = afterCarriageReturn;
  }
  // The blocks, in the order they lie in the log, are read past as if they were not there.
  // The buffer never holds bytes from both sides of one: a piece in front of a block is
  // handed over on its own (held as unended where the reader holds such a line).
  void passOver(std::vector<OwnBlock> blocks) { ownBlocks_ = std::move(blocks); }
  // Readers on other threads share the file: each read of it is made holding `reads`, since
  // a disk need not take two at once on one descriptor.
  void shareFile(std::mutex& reads) { sharedReads_ = &reads; }
  // Each read of the file is handed to `seen(offset, bytes)` too: the bytes the lines handed
  // over are made of, for a run that keeps what it counted.
  void onRead(std::function<void(std::uint64_t, std::string_view)> seen) {
    seen_ = std::move(seen);
  }

  // Whether every line has been read.
  bool atEnd() {
    if (!fill()) return true;
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[position_] == '\n') ++position_;
      if (!fill()) return true;
    }
    return holdUnended_ && onlyUnendedLine();
  }

  // Whether the rest of the file is a line without its carriage return, held back.
  bool holdsUnendedLine() { return atEnd() && holdUnended_ && position_ < end_; }

  File& file() const { return file_; }

  // Where the next byte to be read lies in the file.
  std::uint64_t offset() const { return fileOffset_ - (end_ - position_); }
  // Right behind the carriage return of the line that was just handed over: one of the whole
  // lines of the batch (`lineStart` its first byte, in the buffer), or the line streamed in
  // pieces (then not in the buffer).
  std::uint64_t behindLine(const char* lineStart) const {
    const char* buffer = buffer_.data();
    if (lineStart < buffer || lineStart >= buffer + end_) return offset();
    const void* cr =
        std::memchr(lineStart, '\r', static_cast<std::size_t>(buffer + end_ - lineStart));
    return fileOffset_ - end_ + static_cast<std::size_t>(static_cast<const char*>(cr) - buffer) + 1;
  }

  // Whether the last line read ended in a carriage return whose line feed, if one follows,
  // has not been read yet: what startAt() takes to go on from offset().
  bool afterCarriageReturn() const { return skipLineFeed_; }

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

  // Hands the next lines to `sink`: the lines from here on that lie whole in the buffer, at
  // most kBatchLines of them, or else the next line in pieces. False, and nothing handed
  // over, when no line is left.
  template <LineSink Sink>
  bool read(Sink& sink) {
    if (atEnd()) return false;
    if (const std::size_t count = cutWholeLines(); count > 0) {
      sink.wholeLines(std::span<const std::string_view>(lines_.data(), count));
      return true;
    }
    nextLine([&sink](std::string_view piece) { sink.linePiece(piece); });
    sink.lineEnded();
    return true;
  }

 private:
  // Cuts the lines that end in the buffer into lines_, going past each; how many. The line
  // ends are found a block at a time (line_ends.h), one bit scan a line. Every line but the
  // first begins right behind a carriage return, whose line feed is gone past as the line is
  // cut (so only a carriage return further on makes a line); the place, the end and the lines
  // are kept in locals, as a write to lines_ could otherwise be taken for one to them.
  std::size_t cutWholeLines() {
    const char* const buffer = buffer_.data();
    const std::size_t end = end_;
    std::string_view* const lines = lines_.data();
    std::size_t at = position_;  // at or in front of each block's start, as it begins
    bool behindLineEnd = skipLineFeed_;
    std::size_t count = 0;
    for (std::size_t block = at; block < end && count < kBatchLines; block += kLineEndBlock) {
      for (std::uint64_t ends = blockEnds(block); ends != 0; ends &= ends - 1) {
        // A carriage return lies at or behind `at`, so that the byte there is in the buffer.
        if (behindLineEnd && buffer[at] == '\n') ++at;
        const std::size_t cr = block + static_cast<unsigned>(std::countr_zero(ends));
        lines[count++] = std::string_view(buffer + at, cr - at);
        at = cr + 1;
        behindLineEnd = true;
        if (count == kBatchLines) break;
      }
    }
    // A batch the buffer's end stopped goes past the last line's line feed, where there is one.
    if (count < kBatchLines && behindLineEnd && at < end) {
      if (buffer[at] == '\n') ++at;
      behindLineEnd = false;
    }
    position_ = at;
    skipLineFeed_ = behindLineEnd;
    return count;
  }

  // The line ends of the block at `block`, which ends at the end of the data if not before.
  std::uint64_t blockEnds(std::size_t block) const {
    if (block >= end_) return 0;
    const std::size_t size = end_ - block;
    return size >= kLineEndBlock ? carriageReturnBits(buffer_.data() + block)
                                 : carriageReturnBits(buffer_.data() + block, size);
  }

  // Data in the buffer, reading more when it is used up; false at the end of the file.
  bool fill() {
    if (position_ < end_) return true;
    position_ = end_ = 0;
    readMore();
    return end_ > 0;
  }

  void readMore() {
    if (end_ == 0) passOwnBlock();
    std::size_t room = buffer_.size() - end_;
    if (stopAt_)
      room = static_cast<std::size_t>(
          std::min<std::uint64_t>(room, *stopAt_ - std::min(*stopAt_, fileOffset_)));
    if (const OwnBlock* next = nextOwnBlock())
      room = static_cast<std::size_t>(std::min<std::uint64_t>(room, next->begin - fileOffset_));
    if (room == 0) return;
    std::unique_lock<std::mutex> held;
    if (sharedReads_ != nullptr) held = std::unique_lock<std::mutex>(*sharedReads_);
    const std::size_t n = file_.readSomeAt(fileOffset_, buffer_.data() + end_, room);
    if (seen_ && n > 0) seen_(fileOffset_, std::string_view(buffer_.data() + end_, n));
    end_ += n;
    fileOffset_ += n;
  }

  // The first block at or behind the reader's place in the file.
  const OwnBlock* nextOwnBlock() const {
    for (const OwnBlock& block : ownBlocks_) {
      if (block.begin >= fileOffset_) return &block;
    }
    return nullptr;
  }
  // With nothing in the buffer, a block right at the reader's place is gone past.
  void passOwnBlock() {
    const OwnBlock* next = nextOwnBlock();
    if (next != nullptr && next->begin == fileOffset_ && (!stopAt_ || next->end <= *stopAt_))
      fileOffset_ = next->end;
  }

  // Whether the line in the buffer runs into one of the run's blocks with the board's bytes
  // behind it: the rest of the line, which nextLine() reads on to.
  bool goesOnBehindOwnBlock() const {
    const OwnBlock* next = nextOwnBlock();
    if (next == nullptr || next->begin != fileOffset_ || (stopAt_ && next->end >= *stopAt_))
      return false;
    char behind = 0;
    return file_.readSomeAt(next->end, &behind, 1) == 1;
  }

  // The rest, brought to the front of the buffer and topped up with what has been appended
  // since, has no carriage return and ends at the end of the file. A line longer than the
  // buffer is streamed all the same.
  bool onlyUnendedLine() {
    for (;;) {
      if (std::memchr(buffer_.data() + position_, '\r', end_ - position_) != nullptr) return false;
      std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
      end_ -= position_;
      position_ = 0;
      if (end_ == buffer_.size()) return false;
      const std::size_t before = end_;
      readMore();
      if (end_ == before) return !goesOnBehindOwnBlock();
    }
  }

  File& file_;
  std::array<char, 64 * 1024> buffer_{};
  std::array<std::string_view, kBatchLines> lines_{};  // the batch being handed over
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::uint64_t fileOffset_ = 0;  // where the bytes behind the buffer's end begin
  bool skipLineFeed_ = false;     // the last line ended in a carriage return
  bool holdUnended_ = false;
  std::optional<std::uint64_t> stopAt_;
  std::mutex* sharedReads_ = nullptr;
  std::vector<OwnBlock> ownBlocks_;
  std::function<void(std::uint64_t, std::string_view)> seen_;
};

}  // namespace tallyx
