#pragma once
// The resume point a run leaves in Tallyx.pos for the next: its marker and the bytes in
// front of it; of a log cut back under the run, where the count ended, for the copy.

#include <cstdint>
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
bool commitResumePoint(Disk& disk, NewFiles newFiles, ActivityLog& log, const Counting& c,
                       std::vector<LogResumePoint> points, std::uint64_t firstSeparator,
                       const MarkerPlace& marker, const StretchEnd& end);

}  // namespace tallyx::reporter
