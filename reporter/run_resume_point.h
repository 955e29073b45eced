#pragma once
// The resume point a run leaves in Tallyx.pos for the next: its marker and the bytes in
// front of it; of a log cut back under the run, where the count ended, for the copy.

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "reporter/activity_log.h"
#include "reporter/marking.h"
#include "reporter/stretch_count.h"
#include "store/log_bytes.h"
#include "store/resume_file.h"

namespace tallyx::reporter {

// The log as the count of the stretch found it: its first bytes and those in front of the end
// it had when counting began, read before counting so that a cut (copytruncate) at any moment
// of the count leaves them as they were; and where the count ended. Should the log be cut back
// under the run, the copy holds these bytes, and this run's count ends at `place`.
struct StretchEnd {
  LogBytes head;
  LogBytes before;
  LogPlace place;  // behind the last line counted
  // Whether the log held every byte asked for: one cut before the look holds fewer, and names
  // no copy.
  bool whole(std::uint64_t end) const {
    return head.length == std::min(end, kLogHeadLength) &&
           before.length == std::min(end, kLogTailLength);
  }
};

// The bytes the run's reader read near the end of the stretch, as it last read them: what the
// lines it counted were made of. A board that holds the log open and writes at its own place
// may write over them after the reader read them, and the resume point must say what was
// counted, not what lies there at the end of the run. Bounded: the bytes behind
// kCountedBytesKept in front of the first separator, and of those the last kMostBytesHeld.
class CountedBytes {
 public:
  static constexpr std::size_t kMostBytesHeld = 4 * kCountedBytesKept;
  explicit CountedBytes(std::uint64_t firstSeparator);
  std::uint64_t from() const { return from_; }
  void seen(std::uint64_t offset, std::string_view bytes);
  // Lays the bytes read at [at, before) over `bytes`, which begin at `at`.
  void layOver(std::string& bytes, std::uint64_t at, std::uint64_t before) const;
  // Where the bytes held begin: none was read in front of it.
  std::uint64_t heldFrom() const { return begin_; }

 private:
  std::uint64_t from_;
  std::uint64_t begin_;  // where `bytes_` begins
  std::string bytes_;
  std::vector<bool> read_;  // which of `bytes_` were read (the rest lie in between)
};

// The reader of `c` hands what it reads to `kept`, and the count of the stretch leaves the
// bytes that `kept` keeps to that reader.
void keepCountedBytes(Counting& c, CountedBytes& kept);

// Once the marker is in the log, before the lines in front of it are counted: where a board
// holding the log wrote over bytes the reader had read already (the first separator, as the
// board's lines go over it one by one), the reader goes back to the line that holds the first
// byte that differs, so that the board's lines there are counted, whole. The lines the reader
// read behind that byte were the run's own (a separator, an earlier run's marker), which
// count nothing; where the line that holds it began with a piece of a line of the board's
// glued to a block of ours, and counted something as the reader read it, the board's line
// ended there now is taken as counted, and the reader goes back only to the line behind it.
// Whether the reader went back.
bool rereadWhatTheBoardWroteOver(Counting& c, ActivityLog& log, CountedBytes& kept,
                                 std::uint64_t marker);

// The log's bytes in front of `end`, as the count is about to find them.
StretchEnd bytesInFront(File& file, std::uint64_t end);

// Where the reader stands now, in front of the marker; where the log no longer holds the
// bytes the count found (cut meanwhile), where it stood when the stretch was counted.
void noteStretchEnd(const Counting& c, StretchEnd& end, bool afterTheStretch);

// The log's resume point for the next run: this run's marker, the log's first bytes and the
// bytes the board had written before this run's first separator. The other logs' points are
// those read before it, which no other run can have changed while this one holds the record.
// None is written where `newFiles` says the record's directory takes no new file. Of a log
// cut back under the run, the copy's point, flushed. Whether a point was written.
// The point also keeps, as bytes, what this run counted and wrote from `keptFrom` (where its
// count began, or where the last run's point began to keep bytes) or its first separator,
// whichever lies further back, up to the end of its last separator (at most kCountedBytesKept
// of them, the last ones): as the reader read them (`counted`), and the marker block as it
// was written; the checksum of the bytes in front of them names the log up to there.
bool commitResumePoint(Disk& disk, NewFiles newFiles, ActivityLog& log, const Counting& c,
                       std::vector<LogResumePoint> points, std::uint64_t keptFrom,
                       std::uint64_t firstSeparator, const MarkerPlace& marker,
                       const StretchEnd& end, const CountedBytes& counted);

}  // namespace tallyx::reporter
