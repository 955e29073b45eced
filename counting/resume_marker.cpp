/*
 * Writes the lines that close a run in the log, reads them back, and finds where counting resumes.
 * One fixed layout of prefix, labels, date and time serves the writer, the clock reader and the
 * shape test, so they must change together. The search for the resume point uses the looser prefix
 * test alone, so a line that merely begins like a marker moves that point too.
 */
#include "counting/resume_marker.h"

#include <array>

#include "common/text.h"
#include "platform/file.h"
#include "counting/log_reader.h"

namespace tallyx {

std::string separatorLine() { return std::string(73, '='); }

namespace {

constexpr std::string_view kDateLabel = " Finish Event Date: ";
constexpr std::string_view kTimeLabel = " Time: ";

}  // namespace

std::string finishMarkerLine(std::string_view date, std::string_view clockTime) {
  return std::string(kMarkerPrefix) + std::string(kDateLabel) + std::string(date) +
         std::string(kTimeLabel) + std::string(shortTime(clockTime));
}

// Reads by position only: the date at 32 (12 + 20), the time at 49 (32 + 10 + 7). A line under 54
// characters gives two empty strings; the text around the fields is not checked.
MarkerClock clockOfMarker(std::string_view markerLine) {
  constexpr std::size_t kDateAt = kMarkerPrefix.size() + kDateLabel.size();
  constexpr std::size_t kTimeAt = kDateAt + 10 + kTimeLabel.size();
  if (markerLine.size() < kTimeAt + 5) return {};
  return {std::string(markerLine.substr(kDateAt, 10)), std::string(markerLine.substr(kTimeAt, 5))};
}

namespace {

// The marker's shape, a 9 where a digit of the date or time goes (no other 9 in the text).
// Made while compiling: every line counted is held against it.
constexpr std::size_t kMarkerLength =
    kMarkerPrefix.size() + kDateLabel.size() + 10 + kTimeLabel.size() + 5;

constexpr std::array<char, kMarkerLength> markerShape() {
  std::array<char, kMarkerLength> shape{};
  std::size_t n = 0;
  for (const std::string_view piece : {kMarkerPrefix, kDateLabel, std::string_view("99-99-9999"),
                                       kTimeLabel, std::string_view("99:99")}) {
    for (const char c : piece) shape[n++] = c;
  }
  return shape;
}

constexpr std::array<char, kMarkerLength> kShapeBytes = markerShape();
constexpr std::string_view kMarkerShape(kShapeBytes.data(), kShapeBytes.size());

}  // namespace

bool isFinishMarkerLine(std::string_view line) {
  return line.size() == kMarkerShape.size() && isFinishMarkerStart(line);
}

// An empty line passes, as the start of any marker. Digits are not checked for range, so
// 99-99-9999 passes too.
bool isFinishMarkerStart(std::string_view line) {
  const std::string_view shape = kMarkerShape;
  if (line.size() > shape.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == '9' ? !digit : line[i] != shape[i]) return false;
  }
  return true;
}

CountStart findCountStart(Disk& disk, const std::string& logPath,
                          const std::function<void(std::int64_t)>& onLine) {
  File log(disk, logPath, File::Mode::Read);
  const CountStart point = findCountStart(log, onLine);
  log.close();
  return point;
}

CountStart findCountStart(File& log, const std::function<void(std::int64_t)>& onLine) {
  return findCountStart(log, LogPlace{}, true, onLine);
}

CountStart findCountStart(File& log, LogPlace from, bool markersMove,
                          const std::function<void(std::int64_t)>& onLine,
                          std::optional<std::uint64_t> end) {
  LogReader reader(log, from.offset);
  reader.stopAt(end);
  CountStart point{from.line, from.line, from};
  std::string start;
  while (!reader.atEnd()) {
    // A line may arrive in several pieces; only its first 12 characters are gathered, however long
    // it is.
    reader.nextLine([&](std::string_view piece) {
      if (start.size() < kMarkerPrefix.size())
        start += piece.substr(0, kMarkerPrefix.size() - start.size());
    });
    ++point.totalLines;
    if (markersMove && isMarkerLine(start)) {
      point.lastMarkerLine = point.totalLines;
      point.resume = {reader.offset(), point.totalLines};
    }
    start.clear();
    onLine(point.totalLines);
  }
  return point;
}

}  // namespace tallyx
