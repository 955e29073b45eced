#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/disk.h"
#include "common/file.h"
#include "reporter/log_reader.h"
#include "reporter/resume_marker.h"
#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

using testkit::TempDir;
using testkit::writeFile;

std::vector<std::string> linesOf(const std::string& bytes) {
  writeFile("LOG", bytes);
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  std::vector<std::string> lines;
  std::string line;
  while (reader.nextLine([&](std::string_view piece) { line += piece; })) {
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

TEST(LogReader, EndsLinesAtCarriageReturnsOnly) {
  TempDir dir;
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(linesOf("a\rb\r"), (Lines{"a", "b"}));                 // CR alone ends a line
  EXPECT_EQ(linesOf("a\nb\r\n"), (Lines{"a\nb"}));                 // LF alone ends none
  EXPECT_EQ(linesOf("a\r\n\nb"), (Lines{"a", "\nb"}));             // only one LF is skipped
  EXPECT_EQ(linesOf("a\r\nlast"), (Lines{"a", "last"}));           // no final line end
  EXPECT_EQ(linesOf("\r\n\r\n"), (Lines{"", ""}));
  EXPECT_EQ(linesOf(std::string("n\0ul\x1b[2J\r\n", 10)), (Lines{std::string("n\0ul\x1b[2J", 8)}));
}

TEST(LogReader, ReadsLinesLongerThanItsBufferAndLineEndsSplitAcrossReads) {
  TempDir dir;
  const std::string longLine(200000, 'x');
  // The CR falls on the last byte of the first 64 KiB read, its LF on the first of the next.
  const std::string first(64 * 1024 - 1, 'y');
  const auto lines = linesOf(first + "\r\n" + longLine + "\r\nz");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], longLine);
  EXPECT_EQ(lines[2], "z");
}

ResumePoint resumeOf(const std::string& bytes) {
  writeFile("LOG", bytes);
  return findResumePoint(systemDisk(), "LOG", [](std::int32_t) {});
}

TEST(ResumePoint, TheLastMarkerDecides) {
  TempDir dir;
  const std::string marker = "+++++ Tallyx Finish Event Date: 12-21-2026 Time: 23:05\r\n";
  const std::string separator = std::string(73, '=') + "\r\n";

  ResumePoint none = resumeOf("a\r\nb\r\n" + separator);
  EXPECT_EQ(none.totalLines, 3);
  EXPECT_EQ(none.lastMarkerLine, 0);
  EXPECT_EQ(none.linesToProcess(), 3);

  ResumePoint three = resumeOf("a\r\n" + marker + separator + "b\r\n" + marker + separator + marker +
                               separator + "c\r\n" + separator);
  EXPECT_EQ(three.totalLines, 10);
  EXPECT_EQ(three.lastMarkerLine, 7);
  EXPECT_EQ(three.linesToProcess(), 3);

  // Not markers: blanks in front, the product word in capitals, a marker split by a lone CR.
  ResumePoint lookalikes =
      resumeOf(" " + marker + "+++++ TALLYX Finish\r\n+++++ Tally\rx\r\n+++++ Tallyx\r\n");
  EXPECT_EQ(lookalikes.totalLines, 5);
  EXPECT_EQ(lookalikes.lastMarkerLine, 5);  // the first 12 characters are all that matter
}

TEST(ResumeMarker, AppendedLinesAreExact) {
  EXPECT_EQ(separatorLine(), std::string(73, '='));
  const std::string marker = finishMarkerLine("03-12-1994", "23:05:41");
  EXPECT_EQ(marker, "+++++ Tallyx Finish Event Date: 03-12-1994 Time: 23:05");
  EXPECT_EQ(marker.size(), 54u);
}

}  // namespace
}  // namespace tallyx::reporter
