#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "counting/log_reader.h"
#include "counting/resume_marker.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::TempDir;
using testkit::writeFile;

// Takes the lines as they are handed over in batches and pieces, and checks what a matcher
// relies on: no batch is larger than promised, and each whole line's carriage return follows
// it in the buffer.
struct CollectingSink {
  std::vector<std::string> lines;
  std::string streamed;

  void wholeLines(std::span<const std::string_view> batch) {
    EXPECT_GE(batch.size(), 1u);
    EXPECT_LE(batch.size(), LogReader::kBatchLines);
    for (const std::string_view line : batch) {
      EXPECT_EQ(line.data()[line.size()], '\r');
      lines.emplace_back(line);
    }
  }
  void linePiece(std::string_view piece) { streamed += piece; }
  void lineEnded() {
    lines.push_back(streamed);
    streamed.clear();
  }
};

// The lines a reader gives now, the bytes handed over joined.
std::vector<std::string> linesNow(LogReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.nextLine([&](std::string_view piece) { line += piece; })) {
    lines.push_back(line);
    line.clear();
  }
  return lines;
}

enum class Taking { OneByOne, InBatches };

std::vector<std::string> linesOf(const std::string& bytes, Taking taking) {
  writeFile("LOG", bytes);
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  if (taking == Taking::InBatches) {
    CollectingSink sink;
    while (reader.read(sink)) {
    }
    return sink.lines;
  }
  return linesNow(reader);
}

TEST(LogReader, EndsLinesAtCarriageReturnsOnly) {
  TempDir dir;
  using Lines = std::vector<std::string>;
  for (const Taking taking : {Taking::OneByOne, Taking::InBatches}) {
    SCOPED_TRACE(taking == Taking::InBatches ? "in batches" : "one by one");
    EXPECT_EQ(linesOf("", taking), Lines{});
    EXPECT_EQ(linesOf("a\r\nb\r\n", taking), (Lines{"a", "b"}));
    EXPECT_EQ(linesOf("a\rb\r", taking), (Lines{"a", "b"}));        // CR alone ends a line
    EXPECT_EQ(linesOf("a\nb\r\n", taking), (Lines{"a\nb"}));        // LF alone ends none
    EXPECT_EQ(linesOf("a\r\n\nb", taking), (Lines{"a", "\nb"}));    // only one LF is skipped
    EXPECT_EQ(linesOf("a\r\nlast", taking), (Lines{"a", "last"}));  // no final line end
    EXPECT_EQ(linesOf("\r\n\r\n", taking), (Lines{"", ""}));
    EXPECT_EQ(linesOf(std::string("n\0ul\x1b[2J\r\n", 10), taking),
              (Lines{std::string("n\0ul\x1b[2J", 8)}));
  }
}

TEST(LogReader, ReadsLinesLongerThanItsBufferAndLineEndsSplitAcrossReads) {
  TempDir dir;
  const std::string longLine(200000, 'x');
  // The CR falls on the last byte of the first 64 KiB read, its LF on the first of the next.
  const std::string first(64 * 1024 - 1, 'y');
  for (const Taking taking : {Taking::OneByOne, Taking::InBatches}) {
    const auto lines = linesOf(first + "\r\n" + longLine + "\r\nz", taking);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "z");
  }
  // More short lines than one batch holds, a line feed after each.
  std::string many;
  std::vector<std::string> expected;
  for (int n = 0; n < 1000; ++n) {
    expected.push_back(std::to_string(n));
    many += expected.back() + "\r\n";
  }
  EXPECT_EQ(linesOf(many, Taking::InBatches), expected);
}

void appendTo(const std::string& name, const std::string& bytes) {
  writeFile(name, testkit::readFile(name) + bytes);
}

// A board writing while the log is read: a line it has not ended yet is held back until it
// has, and what it appends after the reader reached the end is read on.
TEST(LogReader, HoldsALineTheBoardIsStillWriting) {
  TempDir dir;
  using Lines = std::vector<std::string>;
  writeFile("LOG", "a\r\n18:50 LATE CAL");
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  reader.holdUnendedLine(true);
  EXPECT_EQ(linesNow(reader), Lines{"a"});
  EXPECT_TRUE(reader.holdsUnendedLine());
  EXPECT_EQ(reader.offset(), 3u);  // the held line is not read

  appendTo("LOG", "LER LOGGED\r\nb\r");
  EXPECT_FALSE(reader.holdsUnendedLine());
  EXPECT_EQ(linesNow(reader), (Lines{"18:50 LATE CALLER LOGGED", "b"}));
  appendTo("LOG", "\nc");  // the LF of b's CR arrives late: it ends nothing
  EXPECT_EQ(linesNow(reader), Lines{});
  reader.holdUnendedLine(false);  // a log at rest: its last line counts as it stands
  EXPECT_EQ(linesNow(reader), Lines{"c"});
  EXPECT_EQ(reader.offset(), testkit::readFile("LOG").size());
}

TEST(LogReader, ReadsNothingFromWhereItIsToldToStop) {
  TempDir dir;
  using Lines = std::vector<std::string>;
  writeFile("LOG", "one\r\ntwo\r\nthree\r\n");
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  reader.holdUnendedLine(true);
  reader.stopAt(8);  // inside "two"
  EXPECT_EQ(linesNow(reader), Lines{"one"});
  EXPECT_TRUE(reader.holdsUnendedLine());
  reader.stopAt(10);  // right behind two's line end
  EXPECT_EQ(linesNow(reader), Lines{"two"});
  reader.stopAt(std::nullopt);
  EXPECT_EQ(linesNow(reader), Lines{"three"});
}

TEST(ResumeMarker, AFinishMarkerLineIsKnownByItsWholeShape) {
  const struct {
    std::string line;
    bool marker;
    bool start;
  } cases[] = {
      {"+++++ Tallyx Finish Event Date: 12-21-2026 Time: 23:05", true, true},
      {"+++++ Tallyx Finish Event Date: 01-01-1994 Time: 00:00", true, true},
      {"+++++ Tallyx Finish Event Date: 12-21-2026 Time: 23:0", false, true},  // cut short
      {"+++++ Tallyx Fin", false, true},
      {"+++++ Tallyx Finish Event Date: 12-21-2026 Time: 23:05 ", false, false},  // longer
      {"+++++ Tallyx Finish Event Date: 12/21/2026 Time: 23:05", false, false},
      {"+++++ TALLYX Finish Event Date: 12-21-2026 Time: 23:05", false, false},
      {"+++++ Tallyx by hand", false, false},  // a marker to the resume point, not one of ours
      {"18:50 LATE CALLER +++++ Tallyx Fin", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isFinishMarkerLine(c.line), c.marker) << c.line;
    EXPECT_EQ(isFinishMarkerStart(c.line), c.start) << c.line;
  }
}

CountStart resumeOf(const std::string& bytes) {
  writeFile("LOG", bytes);
  return findCountStart(systemDisk(), "LOG", [](std::int64_t) {});
}

TEST(ResumePoint, TheLastMarkerDecides) {
  TempDir dir;
  const std::string marker = "+++++ Tallyx Finish Event Date: 12-21-2026 Time: 23:05\r\n";
  const std::string separator = std::string(73, '=') + "\r\n";

  CountStart none = resumeOf("a\r\nb\r\n" + separator);
  EXPECT_EQ(none.totalLines, 3);
  EXPECT_EQ(none.lastMarkerLine, 0);
  EXPECT_EQ(none.linesToProcess(), 3);

  CountStart three = resumeOf("a\r\n" + marker + separator + "b\r\n" + marker + separator + marker +
                              separator + "c\r\n" + separator);
  EXPECT_EQ(three.totalLines, 10);
  EXPECT_EQ(three.lastMarkerLine, 7);
  EXPECT_EQ(three.linesToProcess(), 3);

  // Not markers: blanks in front, the product word in capitals, a marker split by a lone CR.
  CountStart lookalikes =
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
}  // namespace tallyx
