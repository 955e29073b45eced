#include "reporter/run_resume_point.h"

#include <algorithm>
#include <optional>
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

// Whether a line counts anything into the record.
bool countsAnything(const LineClassifier& classifier, std::string_view line) {
  StatsRecord record{};
  classifier.countLine(line, record);
  return encode(record) != encode(StatsRecord{});
}

}  // namespace

CountedBytes::CountedBytes(std::uint64_t firstSeparator)
    : from_(firstSeparator - std::min<std::uint64_t>(firstSeparator, kCountedBytesKept)),
      begin_(from_) {}

void CountedBytes::seen(std::uint64_t offset, std::string_view bytes) {
  if (bytes.empty() || offset + bytes.size() <= begin_) return;
  if (offset < begin_) {
    bytes.remove_prefix(static_cast<std::size_t>(begin_ - offset));
    offset = begin_;
  }
  const auto at = static_cast<std::size_t>(offset - begin_);
  if (bytes_.size() < at + bytes.size()) {
    bytes_.resize(at + bytes.size());
    read_.resize(at + bytes.size());
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  std::fill_n(read_.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), true);
  if (bytes_.size() > kMostBytesHeld) {
    const std::size_t gone = bytes_.size() - kMostBytesHeld / 2;
    bytes_.erase(0, gone);
    read_.erase(read_.begin(), read_.begin() + static_cast<std::ptrdiff_t>(gone));
    begin_ += gone;
  }
}

void CountedBytes::layOver(std::string& bytes, std::uint64_t at, std::uint64_t before) const {
  const std::uint64_t from = std::max(at, begin_);
  const std::uint64_t to = std::min({before, begin_ + bytes_.size(), at + bytes.size()});
  for (std::uint64_t offset = from; offset < to; ++offset) {
    const auto held = static_cast<std::size_t>(offset - begin_);
    if (read_[held]) bytes[static_cast<std::size_t>(offset - at)] = bytes_[held];
  }
}

void keepCountedBytes(Counting& c, CountedBytes& kept) {
  c.reader->onRead(
      [&kept](std::uint64_t offset, std::string_view bytes) { kept.seen(offset, bytes); });
  c.readAloneFrom = kept.from();
}

namespace {

// The lines of `bytes` (which begin where a line begins, `afterCarriageReturn` saying whether a
// line feed at their start is the line's in front), each counted into `c` as the reader would,
// without the screen: lines counted before and counted again where the run goes back.
void countAgain(Counting& c, std::string_view bytes, bool afterCarriageReturn) {
  if (afterCarriageReturn && bytes.starts_with('\n')) bytes.remove_prefix(1);
  while (!bytes.empty()) {
    const std::size_t lineEnd = bytes.find('\r');
    if (lineEnd == std::string_view::npos) return;
    c.classifier.countLine(bytes.substr(0, lineEnd), c.record);
    ++c.linesRead;
    const std::size_t next = lineEnd + 1 + (bytes.substr(lineEnd + 1).starts_with('\n') ? 1 : 0);
    bytes.remove_prefix(next);
  }
}

}  // namespace

bool rereadWhatTheBoardWroteOver(Counting& c, ActivityLog& log, CountedBytes& kept,
                                 std::uint64_t marker) {
  const std::uint64_t from = kept.heldFrom();
  const std::uint64_t to = c.reader->offset();
  const Counting::Rewind& back = c.rewind;
  // A marker in front of what was read, or a log shorter than that, was cut back under the
  // run (copytruncate): the count in front of the marker finds that, and the copy's point
  // says where this count ended.
  if (!back.taken || !c.lineNumbersKnown || to <= from || marker < to || log.size() < to)
    return false;
  std::string now(static_cast<std::size_t>(to - from), '\0');
  now.resize(log.file().readAt(from, now.data(), now.size()));
  if (now.size() < to - from) return false;  // cut back meanwhile
  std::string read = now;
  kept.layOver(read, from, to);
  const auto changed = std::mismatch(now.begin(), now.end(), read.begin()).first;
  if (changed == now.end()) return false;
  const std::uint64_t change = from + static_cast<std::uint64_t>(changed - now.begin());
  const std::optional<std::uint64_t> lineStart = lineStartAt(log.file(), change, kLogTailLength);
  if (!lineStart || *lineStart < from) return false;
  std::uint64_t start = *lineStart;
  // A line held uncounted in front of the change: the board, writing from its place at that
  // line's end, wrote its rest (which may be the very line end of ours that ended its piece).
  if (c.heldLine >= from && c.heldLine <= change) start = std::min(start, c.heldLine);
  const auto at = [&](std::uint64_t offset) { return static_cast<std::size_t>(offset - from); };
  const bool atTheCountsStart = back.offset == c.resume.resume.offset;
  // Too far back to go, or the lines in between no longer held to count again.
  if ((start < back.offset && !atTheCountsStart) || (start >= back.offset && back.offset < from))
    return false;
  // Back to the count as it stood where it can go back to, then, where the line lies behind
  // that, the lines in front of it counted again as they stand (they are the same).
  c.record = back.record;
  c.linesRead = back.linesRead;
  c.end = back.end;
  if (start >= back.offset) {
    countAgain(c, std::string_view(now).substr(at(back.offset), at(start) - at(back.offset)),
               back.afterCarriageReturn);
  } else {
    // In front of this count's start: the last run's, whose lines there are its own blocks
    // (which counted nothing), but for a piece of a line of the board's glued to a block of
    // ours, which counted something as that run read it, the board's line ended there now is
    // taken as counted, and this run goes back only to the line behind it.
    c.linesRead -= static_cast<std::int64_t>(
        std::count(read.begin() + static_cast<std::ptrdiff_t>(at(start)),
                   read.begin() + static_cast<std::ptrdiff_t>(at(back.offset)), '\r'));
    if (start < change && start != c.heldLine) {
      const std::string_view asRead = std::string_view(read).substr(at(start));
      if (countsAnything(c.classifier, asRead.substr(0, asRead.find('\r')))) {
        const std::size_t lineEnd = now.find('\r', at(change));
        if (lineEnd == std::string::npos) return false;
        // Taken as counted as it stands now, which the next run then finds there.
        kept.seen(change, std::string_view(now).substr(at(change), lineEnd + 1 - at(change)));
        start = from + lineEnd + 1;
        ++c.linesRead;
      }
    }
  }
  // A line held uncounted that the reader now reads again is read as it stands.
  if (start <= c.heldLine) c.heldLine = ~std::uint64_t{0};
  const bool afterCarriageReturn = start > from && now[at(start) - 1] == '\r';
  c.reader->startAt(start, afterCarriageReturn);
  return true;
}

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
                       std::vector<LogResumePoint> points, std::uint64_t keptFrom,
                       std::uint64_t firstSeparator, const MarkerPlace& marker,
                       const StretchEnd& end, const CountedBytes& counted) {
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
  const std::uint64_t blockEnd = marker.begin + marker.block.size();
  // From where the count began or the first separator, whichever lies further back, but no
  // more than the point keeps: a board writing at its own place writes there. A count from
  // the log's start keeps from the separator on, so that the bytes in front name the log.
  const std::uint64_t countFrom = keptFrom > 0 ? keptFrom : separator;
  const std::uint64_t from =
      std::max({std::min(countFrom, separator), counted.from(),
                blockEnd - std::min<std::uint64_t>(blockEnd, kCountedBytesKept)});
  point.countedFrom = from;
  point.counted.assign(static_cast<std::size_t>(blockEnd - from), '\0');
  point.counted.resize(file.readAt(from, point.counted.data(), point.counted.size()));
  // A log cut back since the marker (copytruncate) no longer holds it: its copy does, and is
  // found by the marker search; the log itself begins anew.
  if (point.counted.size() != blockEnd - from) return false;
  // The run's own blocks as it wrote them: the tries of the marker that stayed inside a line
  // of the board's and the line end of ours that ended a piece of one (the board writes the
  // rest of its line over them, and the next run counts that line whole from where it
  // begins), then the marker block; over them, what the reader read, which is what was
  // counted, whatever the board wrote there since.
  const auto lay = [&](std::uint64_t at, std::string_view bytes) {
    if (at < from || at - from + bytes.size() > point.counted.size()) return;
    std::copy(bytes.begin(), bytes.end(),
              point.counted.begin() + static_cast<std::ptrdiff_t>(at - from));
  };
  for (const auto& [at, block] : marker.tries) lay(at, block);
  if (marker.ourLineEnd) lay(*marker.ourLineEnd, "\r\n");
  counted.layOver(point.counted, from, std::min(c.reader->offset(), marker.begin));
  lay(marker.begin, marker.block);
  // Where this run's count ended: in front of the marker where it held a piece of a line of
  // the board's (ended, if at all, only by bytes of ours), or where the board wrote behind the
  // reader after its last look. The next run counts from there once the board has written at
  // its place; the lines from there to the marker are lines of the log all the same.
  const std::uint64_t countEnd = std::min(c.reader->offset(), marker.begin);
  std::int64_t uncounted = 0;
  if (countEnd >= from && countEnd < marker.begin) {
    const std::string_view behind = std::string_view(point.counted)
                                        .substr(static_cast<std::size_t>(countEnd - from),
                                                static_cast<std::size_t>(marker.begin - countEnd));
    uncounted = static_cast<std::int64_t>(std::count(behind.begin(), behind.end(), '\r'));
    point.heldLine = countEnd;
  }
  if (c.heldLine >= from && c.heldLine < countEnd) point.heldLine = c.heldLine;
  // The log's first bytes in front of what the point keeps, which a board writing at its own
  // place leaves as they are; where it keeps all from the log's start, those in front of the
  // first separator; of a log this run began, those in front of the marker.
  point.head = headOf(file, from > 0 ? from : separator > 0 ? separator : marker.begin);
  point.before = tailBefore(file, from);
  point.between = bytesOf(file, separator, marker.begin - separator);
  const std::string_view markerLine =
      std::string_view(marker.block).substr(0, static_cast<std::size_t>(marker.end - marker.begin));
  point.marker = {marker.begin, markerLine.size(), checksumOf(markerLine)};
  point.markerLine = c.linesRead + 1 + uncounted;
  point.logPath = log.path();
  if (point.before.length != std::min(from, kLogTailLength)) return false;
  writeResumePoints(disk, withPoint(std::move(points), file, point), newFiles);
  return true;
}

}  // namespace tallyx::reporter
