/*
 * Builds and appends the reporter's own log lines, and reads a log through once to find the last
 * finish marker among them. The search recognises a marker by the same prefix that
 * finishMarkerLine writes, so the two must stay in step.
 */
#include "reporter/resume_marker.h"

#include "common/file.h"
#include "reporter/log_reader.h"
#include "common/text.h"

namespace tallyx::reporter {

std::string separatorLine() { return std::string(73, '='); }

std::string finishMarkerLine(std::string_view date, std::string_view clockTime) {
  return std::string(kMarkerPrefix) + " Finish Event Date: " + std::string(date) +
         " Time: " + std::string(shortTime(clockTime));
}

bool isMarkerLine(std::string_view lineStart) { return lineStart.starts_with(kMarkerPrefix); }

ResumePoint findResumePoint(Disk& disk, const std::string& logPath,
                            const std::function<void(std::int32_t)>& onLine) {
  File log(disk, logPath, File::Mode::Read);
  LogReader reader(log);
  ResumePoint point;
  std::string start;
  while (reader.nextLine([&](std::string_view piece) {
    // A line may arrive in pieces, so its first 12 characters are gathered across them: "+++++ Ta"
    // gives 8, and 4 more come from the next piece.
    if (start.size() < kMarkerPrefix.size()) start += piece.substr(0, kMarkerPrefix.size() - start.size());
  })) {
    ++point.totalLines;
    // A later marker overwrites an earlier one, so the last in the log wins.
    if (isMarkerLine(start)) point.lastMarkerLine = point.totalLines;
    start.clear();
    onLine(point.totalLines);
  }
  log.close();
  return point;
}

void appendLines(Disk& disk, const std::string& logPath, std::initializer_list<std::string> lines) {
  File log(disk, logPath, File::Mode::Append);
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  log.write(bytes);
  log.close();
}

}  // namespace tallyx::reporter
