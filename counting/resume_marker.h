#pragma once
// The lines the reporter appends to the activity log, and the search for the last finish
// marker, behind which the next run resumes counting.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"

namespace tallyx {

inline constexpr std::string_view kMarkerPrefix = "+++++ Tallyx";

// 73 "=".
std::string separatorLine();
// "+++++ Tallyx Finish Event Date: MM-DD-YYYY Time: HH:MM".
std::string finishMarkerLine(std::string_view date, std::string_view clockTime);

// The date and time a finish marker line of this program's holds ("MM-DD-YYYY", "HH:MM").
struct MarkerClock {
  std::string date;
  std::string time;
};
MarkerClock clockOfMarker(std::string_view markerLine);

// A line is a marker when its first 12 characters, as read, are exactly "+++++ Tallyx".
// Inline: a count that starts again at markers asks it of every line.
inline bool isMarkerLine(std::string_view lineStart) {
  return lineStart.starts_with(kMarkerPrefix);
}
// A whole finish marker line as this program writes it, date and time of any value. Behind
// the resume point such a line can only be the mark of a run that was stopped before it
// ended: it is read past like the marker lines the resume point skips, never counted.
bool isFinishMarkerLine(std::string_view line);
// The start of such a line (of any length up to the whole line): what a write cut short
// leaves of one.
bool isFinishMarkerStart(std::string_view text);

// A place in the log between lines: `offset` lies right behind the carriage return of line
// number `line` (0 and 0: the log's start).
struct LogPlace {
  std::uint64_t offset = 0;
  std::int64_t line = 0;
};

// What the first pass found: where the count starts (behind the last marker, or where a
// stopped run's journal or the log's resume point says), and the lines of the log in front of
// it and in all. (An entry of Tallyx.pos, which names such a place for the next run, is a
// `LogResumePoint`.) Line numbers in 64 bits: a log of bare carriage returns passes 2^31 lines
// at 2 GiB.
struct CountStart {
  std::int64_t totalLines = 0;
  std::int64_t lastMarkerLine = 0;  // counted from 1; 0 when there is none
  LogPlace resume;                  // behind the last marker line: where counting begins
  std::int64_t linesToProcess() const { return totalLines - lastMarkerLine; }
};

// The first pass: reads the whole log, calling `onLine(total lines so far)` after each line.
CountStart findCountStart(File& log, const std::function<void(std::int64_t)>& onLine);
// The first pass from `from` on up to `end` (none: the log's end, however long the board
// goes on writing), as if every line in front of it had been read and the last marker were
// there; with `markersMove` false the marker lines behind it do not move the resume point (a
// stopped run's own marker, when its stretch is counted again).
CountStart findCountStart(File& log, LogPlace from, bool markersMove,
                          const std::function<void(std::int64_t)>& onLine,
                          std::optional<std::uint64_t> end = std::nullopt);
CountStart findCountStart(Disk& disk, const std::string& logPath,
                          const std::function<void(std::int64_t)>& onLine);

}  // namespace tallyx
