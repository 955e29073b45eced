/*
 * Tests the drawing layer that the reports share: colour switches, separators, period headings and
 * bar graphs. A BulletinWriter turns calls into lines for a sink, adding colours by mode and
 * taking the current time from a clock. Bar lengths and the scale rule are also tested as plain
 * functions, since their rounding decides how the graphs look.
 */
#include "creator/rendering.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/creator/bulletin_lines.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

// In each sequence 1 selects bright, 32 to 37 the foreground and 40 a black background. ASCII mode
// yields empty strings, so the same drawing code serves both modes.
TEST(ColourSwitches, AreBrightOnBlackInAnsiAndEmptyInAscii) {
  const ColourSwitches ansi(RenderMode::Ansi);
  EXPECT_EQ(ansi(Ink::LightGreen), "\x1b[1;32;40m");
  EXPECT_EQ(ansi(Ink::LightCyan), "\x1b[1;36;40m");
  EXPECT_EQ(ansi(Ink::LightRed), "\x1b[1;31;40m");
  EXPECT_EQ(ansi(Ink::LightMagenta), "\x1b[1;35;40m");
  EXPECT_EQ(ansi(Ink::Yellow), "\x1b[1;33;40m");
  EXPECT_EQ(ansi(Ink::White), "\x1b[1;37;40m");
  const ColourSwitches ascii(RenderMode::Ascii);
  for (const Ink ink : {Ink::LightGreen, Ink::LightCyan, Ink::LightRed, Ink::LightMagenta,
                        Ink::Yellow, Ink::White}) {
    EXPECT_EQ(ascii(ink), "");
  }
}

class Blocks : public BothModes {};

TEST_P(Blocks, SeparatorBlankLineAndHeading) {
  FakeClock clock;
  clock.date = "03-01-2000";
  clock.time = "07:08:09";
  LineCollector sink;
  BulletinWriter out(GetParam(), sink, clock);
  out.separator();
  out.blankLine(Ink::White);
  // The second line is indented by the title's length plus two, so that "To: " ends under "From:
  // ": 15 + 2 = 17 blanks here, 2 + 2 = 4 for the short title below. Seconds are dropped from the
  // current time.
  out.heading("Log-Off Report ", PeriodStamp{"02-28-2000", "23:59"});
  clock.time = "07:09:00";  // the current time is read for each line that shows it
  out.heading("X ", PeriodStamp{"a", "b"});
  expectLines(sink.lines,
              {
                  "{r}===========================================================================",
                  "{w}",
                  "{y}Log-Off Report {g}From: {w}02-28-2000  23:59",
                  "{g}                 To: {w}03-01-2000  07:08",
                  "{y}X {g}From: {w}a  b",
                  "{g}    To: {w}03-01-2000  07:09",
              },
              GetParam());
}

TEST_P(Blocks, BarGraphTitleScaleAndRows) {
  // The scale's group count, 2, and the bar width, 50, are independent: the rule is 11 characters
  // long while the longest bar has 50. Each row holds a label, a figure printed as given, and the
  // count that sets its bar. A zero count still gets its colour switch.
  BarGraph graph{"Pre ", 2, 50, {{"One: ", "1 ", 1}, {"Two: ", "2 ", 2}, {"Three: ", "", 3}, {"Four:", "4", 4}, {"None:", "0", 0}}};
  expectLines(render(GetParam(), [&](BulletinWriter& out) { out.barGraph(graph); }),
              {
                  "{y}                 Graphic Representation (Relative To Most Used)",
                  "{c}Pre \xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4",
                  // W = 50 over 1, 2, 3, 4: 12.5 goes to 12, 37.5 to 38.
                  "{g}One: {w}1 {m}" + bar(12),
                  "{g}Two: {w}2 {m}" + bar(25),
                  "{g}Three: {w}{m}" + bar(38),
                  "{g}Four:{w}4{m}" + bar(50),
                  "{g}None:{w}0{m}",
              },
              GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, Blocks, ::testing::Values(RenderMode::Ansi, RenderMode::Ascii),
                         modeName);

TEST(ScaleRule, HasOnePlusFiveTimesTheGroupsCharacters) {
  EXPECT_EQ(scaleRule(1), "\xC3\xC4\xC4\xC4\xC4\xB4");
  // 1 + 5 × 11 = 56, and 1 + 5 × 8 = 41 below.
  EXPECT_EQ(scaleRule(11).size(), 56u);
  EXPECT_EQ(scaleRule(8).size(), 41u);
}

struct BarCase {
  std::vector<std::int64_t> counts;
  int width;
  // One length for each count, in the same order.
  std::vector<int> lengths;
};

class BarLengths : public ::testing::TestWithParam<BarCase> {};

// Each length is the count times (width / largest count) in single precision, with halves rounded
// to the even number. The largest count is taken as at least 1, which avoids a division by zero,
// and negative products become 0. For 5, 0, 1 in 35 the factor is 7, giving 35, 0, 7.
TEST_P(BarLengths, TheLargestCountGetsTheWidth) {
  EXPECT_EQ(barLengths(GetParam().counts, GetParam().width), GetParam().lengths);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, BarLengths,
    ::testing::Values(
        BarCase{{1, 2, 3, 4}, 50, {12, 25, 38, 50}},
        BarCase{{0, 0, 0}, 43, {0, 0, 0}},  // the maximum becomes 1: no bars
        BarCase{{1, 3, 10}, 45, {4, 14, 45}},  // 4.5 to the even 4, 13.5 to the even 14
        BarCase{{5, 0, 1}, 35, {35, 0, 7}},
        BarCase{{-3, 2}, 50, {0, 50}},  // a negative count has no bar
        BarCase{{-3, -1}, 50, {0, 0}},
        // Single precision: 3 × (50 / 6) makes 25 - 2^-20, which is 25 as a float.
        BarCase{{1, 2, 3, 6}, 50, {8, 17, 25, 50}},
        BarCase{{INT32_MAX, INT32_MIN, 1}, 35, {35, 0, 0}},
        BarCase{{INT32_MAX, INT32_MAX / 2}, 50, {50, 25}}),
    [](const ::testing::TestParamInfo<BarCase>& generated) {
      // Counts and width together name the case, so two cases may share a width but not the counts
      // as well.
      std::string counts;
      for (const std::int64_t count : generated.param.counts) counts += std::to_string(count) + " ";
      return caseName(counts + "in " + std::to_string(generated.param.width));
    });
// clang-format on

}  // namespace
}  // namespace tallyx::creator
