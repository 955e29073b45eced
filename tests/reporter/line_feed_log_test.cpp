// A log whose lines end with line feeds alone is told from a board's log before anything is
// written; a log with carriage returns goes on being read as ever.

#include "reporter/line_feed_log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

const std::string kSeparator = std::string(73, '=') + "\r\n";
const std::string kMarker = "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r\n";
const std::string kMarked = "Ann at 2400 BAUD\r\n" + kSeparator + kMarker + kSeparator;

// The log fed from its end in pieces of `piece` bytes, as the file is read.
LineEnds verdict(const std::string& log, std::size_t piece) {
  LineEndsBehindMarker check;
  for (std::size_t end = log.size(); end > 0;) {
    const std::size_t from = end > piece ? end - piece : 0;
    if (check.feedBackwards(std::string_view(log).substr(from, end - from)) != LineEnds::Undecided)
      break;
    end = from;
  }
  return check.atStart();
}

TEST(LineFeedLog, ToldByTheBoardsBytesBehindTheLastMarker) {
  const struct {
    const char* what;
    std::string log;
    bool lineFeedsOnly;
  } cases[] = {
      {"empty", "", false},
      {"CR LF lines", "a\r\nb\r\n", false},
      {"a last line without line end", "a\r\nb", false},
      {"bare CRs", "a\rb\r", false},
      {"LF lines, never marked", "a\nb\n", true},
      {"one LF line without its end", "a\nb", true},
      {"LF lines behind a marker", kMarked + "a\nb\n", true},
      // A separator glued behind them by an earlier program's run ends them with a CR.
      {"LF lines a separator was glued to", kMarked + "a\nb\n" + kSeparator, false},
      {"LF lines behind the separator of a stopped first run", kSeparator + "a\nb\n", true},
      {"a marked log with nothing new", "a\nb\n" + kSeparator + kMarker + kSeparator, false},
      {"CR LF lines and then an LF one", kMarked + "a\r\nb\n", false},
      {"an LF inside a CR LF line", kMarked + "a\nb\r\n", false},
      {"a board line in front of a separator", kMarked + "a\r\n" + kSeparator + "b\nc\n", false},
      {"an empty CR LF line", kMarked + "\r\nb\nc\n", false},
      {"a separator one = short", kMarked + std::string(72, '=') + "\r\nb\n", false},
      {"a marker with a blank in front", " " + kMarker + "b\n", false},
      {"a line feed right behind the marker's CR LF", kMarker + "\nb\n", true},
      // A run's marker may follow a board's CR at once; the board's LF then comes behind it.
      {"the LF of a board's CR LF that a marker split", "a\r" + kMarker + kSeparator + "\n", false},
      {"and a CR LF line behind it", "a\r" + kMarker + kSeparator + "\nb\r\n", false},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      EXPECT_EQ(verdict(c.log, piece) == LineEnds::LineFeedsOnly, c.lineFeedsOnly)
          << c.what << ", read " << piece << " bytes at a time";
    }
  }
}

TEST(LineFeedLog, AnOrdinaryLogIsDecidedByItsLastBytes) {
  LineEndsBehindMarker check;
  EXPECT_EQ(check.feedBackwards("\r\n"), LineEnds::CarriageReturns);
}

TEST(LineFeedLog, ReadsTheFileFromItsEnd) {
  const testkit::TempDir dir;
  testkit::writeFile("UNIX.LOG", kMarked + std::string(200000, 'x') + "\n");
  testkit::writeFile("DOS.LOG", kMarked + std::string(200000, 'x') + "\r\n");
  File unix(systemDisk(), "UNIX.LOG", File::Mode::Read);
  EXPECT_TRUE(holdsOnlyLineFeeds(unix));
  File dos(systemDisk(), "DOS.LOG", File::Mode::Read);
  EXPECT_FALSE(holdsOnlyLineFeeds(dos));
}

// The run gives where its stretch can begin at the earliest: nothing in front of it is read,
// even the board's carriage returns there.
TEST(LineFeedLog, TheFloorIsTheLogsStart) {
  const testkit::TempDir dir;
  const std::string front = "Bob off NORMALLY\r\n";
  testkit::writeFile("A.LOG", front + "Ann at 2400 BAUD\nAnn off NORMALLY\n");
  File log(systemDisk(), "A.LOG", File::Mode::Read);
  EXPECT_FALSE(holdsOnlyLineFeeds(log));
  EXPECT_TRUE(holdsOnlyLineFeeds(log, front.size()));
}

}  // namespace
}  // namespace tallyx::reporter
