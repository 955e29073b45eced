#include "counting/line_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "counting/resume_marker.h"
#include "tests/support/allocation_count.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::TempDir;
using testkit::writeFile;

struct Counted {
  StatsRecord record;
  std::vector<std::string> starts;
  std::vector<LineKind> kinds;
};

Counted countFile(const std::string& bytes) {
  writeFile("LOG", bytes);
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  const LineClassifier classifier;
  LineCounter counter(classifier, 79);
  Counted counted;
  counter.countLines(reader, counted.record, [&counted](LineKind kind, std::string_view lineStart) {
    counted.kinds.push_back(kind);
    counted.starts.emplace_back(lineStart);
  });
  return counted;
}

// Lines matched a batch at a time, or streamed, count exactly as each line on its own: lines
// of every length, a batch larger than the matcher takes at once, lines longer than the
// reader's buffer, and line ends falling on its edges.
TEST(LineCounter, CountsEveryLineAsTheClassifierDoesOnItsOwn) {
  TempDir dir;
  const std::vector<std::string> samples = {
      "18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94",
      "18:13 BULLETIN #3 READ",
      "",
      "19:05 * DOOR #: 5 STARPORT TRADER and DOOR5.BAT",
      "upload failure",
      "Uploaded X.ZIP using 1k-xmodem",
      "a\nline feed alone ends no line: 9600 BAUD Sun, 01:",
      std::string(70000, 'x') + " * MENU HOOK (MSG1.BAT)",  // longer than the buffer
      "* MENU HOOK (SYSOP2.BAT)",
  };
  std::string log;
  std::vector<std::string> lines;
  for (int n = 0; n < 3000; ++n) {
    const std::string& line = samples[static_cast<std::size_t>(n * 7 + n / 13) % samples.size()];
    lines.push_back(line);
    log += line + (n % 5 == 0 ? "\r" : "\r\n");
  }
  log += "LOGGED ON LOCALLY";  // the last line has no line end
  lines.push_back("LOGGED ON LOCALLY");

  const Counted counted = countFile(log);
  const LineClassifier classifier;
  StatsRecord expected;
  ASSERT_EQ(counted.starts.size(), lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_EQ(counted.kinds[n], classifier.countLine(lines[n], expected)) << n;
    EXPECT_EQ(counted.starts[n], lines[n].substr(0, 79)) << n;
  }
  EXPECT_EQ(counted.record, expected);
}

// Counting takes no memory of its own once the counter stands, however many lines there are:
// lines of every kind held whole, finish markers, and lines streamed past the buffer.
TEST(LineCounter, AllocatesNothingWhileItCounts) {
  if (!allocationsCounted())
    GTEST_SKIP() << "this build cannot count allocations (ThreadSanitizer)";
  TempDir dir;
  std::string log;
  for (int n = 0; n < 20000; ++n) {
    log += "18:12 TOM BAKER LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n";
    log += "UPLOADED X.ZIP USING ZMODEM and BULLETIN #3 READ, * DOOR #: 5 \r";
    log += finishMarkerLine("03-12-1994", "23:05:41") + "\r\n";
    if (n % 1000 == 0) log += std::string(70000, 'x') + " * MENU HOOK (MSG1.BAT)\r\n";
  }
  writeFile("LOG", log);
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  const LineClassifier classifier;
  LineCounter counter(classifier, 79);
  StatsRecord record;
  std::size_t lines = 0;
  const std::size_t before = allocationsSoFar();
  counter.countLines(reader, record, [&lines](LineKind, std::string_view) { ++lines; });
  EXPECT_EQ(allocationsSoFar() - before, 0u);
  EXPECT_EQ(lines, 60020u);
  EXPECT_EQ(record.TotalLogons, 20000);
  EXPECT_EQ(record.HookUses[2], 20);
}

}  // namespace
}  // namespace tallyx
