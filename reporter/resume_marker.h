#pragma once
// The lines the reporter appends to the activity log, and the search for the last finish
// marker, behind which the next run resumes counting.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/disk.h"

namespace tallyx::reporter {

inline constexpr std::string_view kMarkerPrefix = "+++++ Tallyx";

// 73 "=".
std::string separatorLine();
// "+++++ Tallyx Finish Event Date: MM-DD-YYYY Time: HH:MM".
std::string finishMarkerLine(std::string_view date, std::string_view clockTime);

// A line is a marker when its first 12 characters, as read, are exactly "+++++ Tallyx".
bool isMarkerLine(std::string_view lineStart);

struct ResumePoint {
  std::int32_t totalLines = 0;
  std::int32_t lastMarkerLine = 0;  // counted from 1; 0 when there is none
  std::int32_t linesToProcess() const { return totalLines - lastMarkerLine; }
};

// The first pass: reads the whole log, calling `onLine(total lines so far)` after each line.
ResumePoint findResumePoint(Disk& disk, const std::string& logPath,
                            const std::function<void(std::int32_t)>& onLine);

// Appends the lines, each with CR LF, to the log (created when missing).
void appendLines(Disk& disk, const std::string& logPath, std::initializer_list<std::string> lines);

}  // namespace tallyx::reporter
