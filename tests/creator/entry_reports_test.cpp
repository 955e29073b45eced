/*
 * Checks the bulletin and door reports, each of which writes a list with shares and bars followed
 * by a two-column table of daily averages. The parameterized comparisons run the sample record
 * through both render modes; the other tests go through bulletinLines and doorLines, which render
 * in ASCII with a period of one day. The stored highest number decides how many entries are
 * listed, up to the number of slots in the record, and reads or plays beyond it count nowhere.
 * Many expectations rest on the layout of seven heading lines before the list and seven before the
 * averages.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tests/creator/bulletin_lines.h"
#include "creator/bulletin_reports.h"
#include "creator/door_reports.h"
#include "common/text.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

// Only the TEST_P cases use this fixture. The plain TESTs that share its name further down derive
// from the ordinary test class and run once.
class EntryReports : public BothModes {};

// One call writes both reports. The shares are taken of the listed reads, 14 / 21 = 66.67 percent,
// and the averages divide by the 7 days of the bulletin period, 14 / 7 = 2.00. Bulletin 2 has an
// empty name and no reads but keeps its row and its cell, so the numbering does not close up. The
// bar for 7 reads is 17.5, which goes to the even 18.
TEST_P(EntryReports, BulletinReportsListTheFirstHighestBulletinEntries) {
  const StatsRecord record = sampleRecord();
  expectLines(
      render(GetParam(), [&](BulletinWriter& out) { writeBulletinReports(record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}Bulletin Activity Report {g}From: {w}12-15-2026  00:00",
          "{g}                           To: {w}12-22-2026  21:05",
          "{g}        For A Period Covering: {w}    7 Days",
          "{g}Number Of Bulletins Available: {w} 3",
          kGraphTitle,
          "{c}Bulletin               # Reads   %   " + scale(8),
          // 21 reads in all (bulletin 4's 99 are not listed); scale 35 / 14 = 2.5.
          "{g}Welcome" + blanks(17) + "{w}   14  66.67 {m}" + bar(35),
          "{g}" + blanks(24) + "{w}    0   0.00 {m}",
          "{g}Files" + blanks(19) + "{w}    7  33.33 {m}" + bar(18),
          kSeparator,
          "{y}Average Daily Bulletin Activity Report {g}From: {w}12-15-2026  00:00",
          "{g}                                         To: {w}12-22-2026  21:05",
          "{g}         For A Period Covering: {w}    7 Days",
          "{g} Number Of Bulletins Available: {w} 3",
          "{c}                        Average                           Average",
          "{c}Bulletin               Daily Use  Bulletin               Daily Use",
          "{g}Welcome" + blanks(16) + " {w}  2.00{g}    " + blanks(23) + " {w}  0.00",
          "{g}Files" + blanks(18) + " {w}  1.00",
      },
      GetParam());
}

// The door period is 1 day, so each average equals its count. The averages run across and then
// down: doors 1 and 2 share the first line, and door 5 stands alone on the third. A single play
// draws 8.75, hence 9 characters, and two draw 17.5, hence 18.
TEST_P(EntryReports, DoorReportsDifferOnlyInTheirTextsAndEntries) {
  const StatsRecord record = sampleRecord();
  expectLines(
      render(GetParam(), [&](BulletinWriter& out) { writeDoorReports(record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}Door Activity Report {g}From: {w}12-21-2026  18:00",
          "{g}                       To: {w}12-22-2026  21:05",
          "{g}    For A Period Covering: {w}    1 Days",
          "{g}Number Of Doors Available: {w} 5",
          kGraphTitle,
          "{c}Door Name              # Plays   %   " + scale(8),
          // 8 plays in all (door 6's 50 are not listed); scale 35 / 4 = 8.75.
          "{g}Trade Wars" + blanks(14) + "{w}    4  50.00 {m}" + bar(35),
          "{g}LORD" + blanks(20) + "{w}    1  12.50 {m}" + bar(9),
          "{g}Chess" + blanks(19) + "{w}    0   0.00 {m}",
          "{g}Poker" + blanks(19) + "{w}    2  25.00 {m}" + bar(18),
          "{g}Hangman" + blanks(17) + "{w}    1  12.50 {m}" + bar(9),
          kSeparator,
          "{y}Average Daily Door Activity Report {g}From: {w}12-21-2026  18:00",
          "{g}                                     To: {w}12-22-2026  21:05",
          "{g}         For A Period Covering: {w}    1 Days",
          "{g}     Number Of Doors Available: {w} 5",
          "{c}                        Average                           Average",
          "{c}Door                   Daily Use  Door                   Daily Use",
          "{g}Trade Wars" + blanks(13) + " {w}  4.00{g}    LORD" + blanks(19) + " {w}  1.00",
          "{g}Chess" + blanks(18) + " {w}  0.00{g}    Poker" + blanks(18) + " {w}  2.00",
          "{g}Hangman" + blanks(16) + " {w}  1.00",
      },
      GetParam());
}

// The modes apply to the two full comparisons above; the suite of entry counts further down has
// its own parameters.
INSTANTIATE_TEST_SUITE_P(Modes, EntryReports,
                         ::testing::Values(RenderMode::Ansi, RenderMode::Ascii), modeName);

// With every period set to one day, an average equals the number of reads, which keeps the
// expected figures in the tests simple.
std::vector<std::string> bulletinLines(const StatsRecord& record) {
  return render(RenderMode::Ascii,
                [&](BulletinWriter& out) { writeBulletinReports(record, DayCounts{1, 1, 1, 1}, out); });
}

// The door counterpart of bulletinLines, with the same one-day periods.
std::vector<std::string> doorLines(const StatsRecord& record) {
  return render(RenderMode::Ascii,
                [&](BulletinWriter& out) { writeDoorReports(record, DayCounts{1, 1, 1, 1}, out); });
}

// GCC 12 optimizing for speed (-O3) warns falsely that "B" + a new string overlaps itself (its
// library's insert at the front, a known false positive of GCC 12): the two are distinct.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Fills every slot with a name that carries its number, counted from 1, so that a printed name
// tells which slot it came from. The highest numbers and the counts are left for each test to set.
StatsRecord numberedEntries() {
  StatsRecord record;
  for (std::size_t i = 0; i < kBulletinCount; ++i)
    store(record.BulletinNames[i], "B" + std::to_string(i + 1));
  for (std::size_t i = 0; i < kDoorCount; ++i)
    store(record.DoorNames[i], "D" + std::to_string(i + 1));
  return record;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// A highest number of 0 or below leaves out both reports entirely, headings and separator
// included. The sample record has reads and plays, so the empty output can only come from the
// highest number. The smallest 16-bit value is tried as well, since it has no positive counterpart
// in 16 bits.
TEST(EntrySkipRule, NoneAvailableWritesNothingAtAll) {
  for (const std::int16_t highest : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
    StatsRecord record = sampleRecord();
    record.HighestBulletin = highest;
    record.HighestDoor = highest;
    EXPECT_TRUE(bulletinLines(record).empty()) << highest;
    EXPECT_TRUE(doorLines(record).empty()) << highest;
  }
}

TEST(EntryReports, OneBulletinGetsTheWholeBarAndALeftCellOnly) {
  StatsRecord record = numberedEntries();
  record.HighestBulletin = 1;
  record.BulletinReads[0] = 3;
  // If this slot counted, the share of bulletin 1 would be 3 / 1003, about 0.30 percent, and its
  // bar would all but vanish.
  record.BulletinReads[1] = 1000;  // not listed
  const std::vector<std::string> lines = bulletinLines(record);
  // Seven heading lines, one row, seven heading lines and one line of averages make 16. An ASSERT
  // stops the test here, before the indexes below could reach past the end.
  ASSERT_EQ(lines.size(), 7u + 1 + 7 + 1);
  EXPECT_EQ(lines[7], "B1" + blanks(22) + "    3 100.00 " + bar(35));
  EXPECT_EQ(lines[15], "B1" + blanks(21) + " " + "  3.00");
}

// Rows, the last row's name, and the two-column lines with the last one's names.
struct EntryCase {
  bool doors;
  // The number as stored, which may exceed the slots the record has.
  std::int16_t highest;
  // The listed entries: the highest number, but at most 40 bulletins or 50 doors.
  std::size_t rows;
  const char* lastRow;
  // Half the rows, rounded up: 39 rows need 20 lines, and so do 40.
  std::size_t pairLines;
  // The name in the left cell of the last line. With 40 bulletins that is B39, as B40 stands to
  // its right.
  const char* lastPair;
};

// Carries one EntryCase per test, so bulletins and doors go through the same checks.
class EntryCounts : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryCounts, RowsAndPairsFollowTheHighestNumberUpToTheRecordsLast) {
  const EntryCase c = GetParam();
  StatsRecord record = numberedEntries();
  (c.doors ? record.HighestDoor : record.HighestBulletin) = c.highest;
  const std::vector<std::string> lines = c.doors ? doorLines(record) : bulletinLines(record);
  // For 39 bulletins this is 7 + 39 + 7 + 20 = 73 lines. It must hold before the lines are
  // indexed.
  ASSERT_EQ(lines.size(), 7 + c.rows + 7 + c.pairLines);
  // The last row of the list stands right before the second report's heading. Comparing all 24
  // places, not just the start, keeps a longer number from passing for a shorter one.
  EXPECT_EQ(lines[7 + c.rows - 1].substr(0, 24), fixedWidth(c.lastRow, 24));
  const std::string& last = lines.back();
  // In the averages the name takes 23 places and a blank follows, so the first 24 characters hold
  // the left name alone.
  EXPECT_EQ(last.substr(0, 24), fixedWidth(c.lastPair, 24)) << last;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Limits, EntryCounts,
    ::testing::Values(EntryCase{false, 39, 39, "B39", 20, "B39"},
                      EntryCase{false, 40, 40, "B40", 20, "B39"},
                      EntryCase{false, 41, 40, "B40", 20, "B39"},
                      EntryCase{false, 32767, 40, "B40", 20, "B39"},
                      EntryCase{true, 5, 5, "D5", 3, "D5"},
                      EntryCase{true, 48, 48, "D48", 24, "D47"},
                      EntryCase{true, 51, 50, "D50", 25, "D49"},
                      EntryCase{true, 32767, 50, "D50", 25, "D49"}),
    [](const ::testing::TestParamInfo<EntryCase>& generated) {
      // The prefix is needed because 32767 occurs for both kinds, and GoogleTest requires distinct
      // names within a suite.
      return (generated.param.doors ? "doors_highest_" : "bulletins_highest_") +
             std::to_string(generated.param.highest);
    });
// clang-format on

TEST(EntryReports, TheLastPairHoldsARightCellOnlyWhenItIsListed) {
  StatsRecord record = numberedEntries();
  record.HighestBulletin = 39;
  // An odd number of entries ends the line right after the left average, with no gap or empty cell
  // behind it.
  EXPECT_EQ(bulletinLines(record).back(), "B39" + blanks(21) + "  0.00");
  record.HighestDoor = 48;
  EXPECT_EQ(doorLines(record).back(),
            "D47" + blanks(21) + "  0.00    D48" + blanks(21) + "  0.00");
}

// The heading prints the highest number as stored, not limited to the 40 listed entries. Its field
// has two places, so five digits bring out the percent sign.
TEST(EntryReports, AStoredNumberAboveTheMaskIsShownByTheOverflowRule) {
  StatsRecord record = numberedEntries();
  record.HighestBulletin = 32767;
  const std::vector<std::string> lines = bulletinLines(record);
  EXPECT_EQ(lines[4], "Number Of Bulletins Available: %32767");
}

// With no plays the total is 0, and the shares must come out as 0.00 without a division by it. The
// row still ends with the blank that precedes a bar.
TEST(EntryReports, NoReadsMeanNoSharesNoBarsAndNoAverages) {
  StatsRecord record = numberedEntries();
  record.HighestDoor = 2;
  // The expected lines are compared directly and not through expand, so they hold no colour marks;
  // substr(3) cuts the leading mark off the shared title.
  EXPECT_EQ(doorLines(record), (std::vector<std::string>{
                                   std::string(75, '='),
                                   "Door Activity Report From: " + std::string(10, '\0') + "  " + std::string(5, '\0'),
                                   blanks(23) + "To: 12-22-2026  21:05",
                                   "    For A Period Covering:     1 Days",
                                   "Number Of Doors Available:  2",
                                   kGraphTitle.substr(3),
                                   "Door Name              # Plays   %   " + scale(8),
                                   "D1" + blanks(22) + "    0   0.00 ",
                                   "D2" + blanks(22) + "    0   0.00 ",
                                   std::string(75, '='),
                                   "Average Daily Door Activity Report From: " + std::string(10, '\0') + "  " + std::string(5, '\0'),
                                   blanks(37) + "To: 12-22-2026  21:05",
                                   "         For A Period Covering:     1 Days",
                                   "     Number Of Doors Available:  2",
                                   "                        Average                           Average",
                                   "Door                   Daily Use  Door                   Daily Use",
                                   "D1" + blanks(21) + "   0.00    D2" + blanks(21) + "   0.00",
                               }));
}

// The first two counts alone exceed 32 bits, so the total has to be added up in a wider type:
// 2147483647 + 2147483647 - 2147483648 = 2147483646. Each large count is then just over the whole,
// which rounds to 100.00.
TEST(EntryReports, CountsAtThe32BitLimitsShareAWideTotal) {
  StatsRecord record = numberedEntries();
  record.HighestBulletin = 3;
  record.BulletinReads[0] = INT32_MAX;
  record.BulletinReads[1] = INT32_MAX;
  record.BulletinReads[2] = INT32_MIN;
  const std::vector<std::string> lines = bulletinLines(record);
  // The total, 2^31 - 2, is the sum as it is, not wrapped; a negative count draws no bar.
  EXPECT_EQ(lines[7], "B1" + blanks(22) + "%2147483647 100.00 " + bar(35));
  EXPECT_EQ(lines[8], "B2" + blanks(22) + "%2147483647 100.00 " + bar(35));
  // The minus sign makes -100.00 seven characters in a field of six, so the share gets a percent
  // sign in front just as the count does.
  EXPECT_EQ(lines[9], "B3" + blanks(22) + "%-2147483648 %-100.00 ");
}

}  // namespace
}  // namespace tallyx::creator
