/*
 * Checks the menu-hook report and the closing block of a bulletin line by line. The parameterized
 * tests render each block in ANSI and in ASCII and compare both with one list, in which marks such
 * as {g} stand for colour switches. The other tests go through hookLines, whose plain ASCII text
 * gives fixed line and column positions.
 */
#include "creator/hook_report.h"

#include <gtest/gtest.h>

#include "tests/creator/bulletin_lines.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

class HookReport : public BothModes {};

TEST_P(HookReport, ListsAllEightHooksWhenOneWasUsed) {
  const StatsRecord record = sampleRecord();
  const std::string unused = "   {w}   0      0.00";
  expectLines(
      render(GetParam(), [&](BulletinWriter& out) { writeHookReport(record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}Menu Hook Activity Report {g}From: {w}12-02-2026  12:00",
          "{g}                            To: {w}12-22-2026  21:05",
          "{g}    For A Period Covering: {w}   20 Days",
          "{c}                        Total     Daily",
          "{c}Name Of Menu Hook        Use     Average",
          "{g}Main Hook A" + blanks(12) + "   {w}  10      0.50",
          "{g}Main Hook B" + blanks(12) + unused,
          "{g}Messages" + blanks(15) + "   {w}   1      0.05",
          "{g}" + blanks(23) + unused,
          "{g}" + blanks(23) + unused,
          "{g}" + blanks(23) + unused,
          "{g}" + blanks(23) + unused,
          "{g}" + blanks(23) + unused,
      },
      GetParam());
}

TEST_P(HookReport, EndBlock) {
  expectLines(render(GetParam(), [](BulletinWriter& out) { writeEndBlock(out); }),
              {kSeparator, "{c}End Of Report.   Thank You For Using Tallyx", kSeparator}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, HookReport, ::testing::Values(RenderMode::Ansi, RenderMode::Ascii),
                         modeName);

// The fourth day count is the hook period's, so averages here are uses divided by 4: 1 gives 0.25.
std::vector<std::string> hookLines(const StatsRecord& record) {
  return render(RenderMode::Ascii,
                [&](BulletinWriter& out) { writeHookReport(record, DayCounts{1, 1, 1, 4}, out); });
}

TEST(HookSkipRule, NoHookUsedWritesNothingWhateverTheDosDrops) {
  StatsRecord record;
  record.DosDrops = 12;
  EXPECT_TRUE(hookLines(record).empty());
}

TEST(HookSkipRule, AnyOneHookUsedWritesAllEightRows) {
  for (std::size_t hook = 0; hook < kHookCount; ++hook) {
    // A count other than zero brings the report out, so a negative one is tried in each slot too.
    for (const Counter uses : {1, -1}) {
      StatsRecord record;
      record.HookUses[hook] = uses;
      const std::vector<std::string> lines = hookLines(record);
      ASSERT_EQ(lines.size(), 14u) << hook;
      // Six heading lines precede the rows and the name column is 23 wide, so this compares the
      // figures alone.
      EXPECT_EQ(lines[6 + hook].substr(23), uses > 0 ? "      1      0.25" : "     -1     -0.25");
    }
  }
}

// A leading % marks a number too wide for its mask. With the mark, 123456 takes seven characters
// instead of four, which moves the average three columns.
TEST(HookReport, AUseCountBeyondFourPlacesPushesTheAverageRight) {
  StatsRecord record;
  record.HookUses[7] = 123456;
  store(record.HookNames[7], "SysOp Two");
  EXPECT_EQ(hookLines(record)[13], "SysOp Two" + blanks(14) + "   %123456   %30864.00");
}

}  // namespace
}  // namespace tallyx::creator
