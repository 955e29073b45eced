#pragma once
// The lines the reporter appends to the activity log, and the search for the last finish
// marker, behind which the next run resumes counting.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/disk.h"
#include "common/file.h"

namespace tallyx::reporter {

inline constexpr std::string_view kMarkerPrefix = "+++++ Tallyx";

// 73 "=".
std::string separatorLine();
// "+++++ Tallyx Finish Event Date: MM-DD-YYYY Time: HH:MM".
std::string finishMarkerLine(std::string_view date, std::string_view clockTime);

// A line is a marker when its first 12 characters, as read, are exactly "+++++ Tallyx".
bool isMarkerLine(std::string_view lineStart);
// A whole finish marker line as this program writes it, date and time of any value. Behind
// the resume point such a line can only be the mark of a run that was stopped before it
// ended: it is read past like the marker lines the resume point skips, never counted.
bool isFinishMarkerLine(std::string_view line);
// The start of such a line (of any length up to the whole line): what a write cut short
// leaves of one.
bool isFinishMarkerStart(std::string_view text);

// Line numbers in 64 bits: a log of bare carriage returns passes 2^31 lines at 2 GiB.
struct ResumePoint {
  std::int64_t totalLines = 0;
  std::int64_t lastMarkerLine = 0;  // counted from 1; 0 when there is none
  std::int64_t linesToProcess() const { return totalLines - lastMarkerLine; }
};

// The first pass: reads the whole log, calling `onLine(total lines so far)` after each line.
ResumePoint findResumePoint(File& log, const std::function<void(std::int64_t)>& onLine);
ResumePoint findResumePoint(Disk& disk, const std::string& logPath,
                            const std::function<void(std::int64_t)>& onLine);

}  // namespace tallyx::reporter
