#include "reporter/run_resume_point.h"

#include <algorithm>
#include <utility>

#include "counting/line_places.h"

namespace tallyx::reporter {
namespace {

// The point of a log cut back under the run, for the copy that holds what was cut: its count
// ended at `end`, and a run on the copy, known by those bytes, starts there instead of at the
// copy's last marker (the place works as a marker of no bytes). The log itself, begun anew
// by the cut, gets no point: its line numbers are not known.
LogResumePoint cutPoint(const ActivityLog& log, const StretchEnd& end) {
  LogResumePoint point;
  point.head = end.head;
  point.before = end.before;
  point.between = {end.place.offset, 0, checksumOf("")};
  point.marker = point.between;
  point.markerLine = end.place.line;
  point.logPath = log.path();
  return point;
}

}  // namespace

StretchEnd bytesInFront(File& file, std::uint64_t end) {
  return {headOf(file, end), tailBefore(file, end), {}};
}

void noteStretchEnd(const Counting& c, StretchEnd& end, bool afterTheStretch) {
  File& file = c.reader->file();
  if (!afterTheStretch && !(stillHolds(file, end.head) && stillHolds(file, end.before))) return;
  LogPlace place{c.reader->offset(), c.linesRead};
  // A line end whose line feed the reader has not taken yet: the next line begins behind it.
  if (c.reader->afterCarriageReturn()) place.offset = lineStartBehind(file, place.offset);
  end.place = place;
}

bool commitResumePoint(Disk& disk, NewFiles newFiles, ActivityLog& log, const Counting& c,
                       std::vector<LogResumePoint> points, std::uint64_t firstSeparator,
                       const MarkerPlace& marker, const StretchEnd& end) {
  File& file = log.file();
  if (!c.lineNumbersKnown) {
    const std::uint64_t countedTo = end.before.offset + end.before.length;
    if (end.place.line > 0 && end.head.length > 0 && end.whole(countedTo)) {
      writeResumePoints(disk, withPoint(std::move(points), file, cutPoint(log, end)), newFiles,
                        /*flushed=*/true);
      return true;
    }
    return false;
  }
  LogResumePoint point;
  const std::uint64_t separator = std::min(firstSeparator, marker.begin);
  // The log's first bytes in front of this run, which a board writing at its own place
  // leaves as they are; of a log this run began, those in front of the marker. The marker
  // itself is no part of its name.
  point.head = headOf(file, separator > 0 ? separator : marker.begin);
  point.before = tailBefore(file, separator);
  point.between = bytesOf(file, separator, marker.begin - separator);
  point.marker = bytesOf(file, marker.begin, marker.end - marker.begin);
  point.markerLine = c.linesRead + 1;
  point.logPath = log.path();
  // A log cut back since the marker (copytruncate) no longer holds it: its copy does, and is
  // found by the marker search; the log itself begins anew.
  const bool whole = point.marker.length == marker.end - marker.begin &&
                     point.between.length == marker.begin - separator &&
                     point.before.length == std::min(separator, kLogTailLength);
  if (!whole) return false;
  writeResumePoints(disk, withPoint(std::move(points), file, point), newFiles);
  return true;
}

}  // namespace tallyx::reporter
