/*
 * Renders the board header and the baud rate, daily and hourly reports into a line collector and
 * compares them with text worked out by hand. The parameterized tests take the sample record
 * through both render modes and compare the output in full. The plain tests render in ASCII only,
 * from extreme records, and pick lines by index, so a line added to a report shifts the indexes
 * after it. The baud rate report raises a zero or negative TotalLogons to 1 in the record itself,
 * so the order of reports on one record matters.
 */
#include "creator/call_volume_reports.h"

#include <gtest/gtest.h>

#include "console/banner.h"
#include "tests/creator/bulletin_lines.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

// The empty fixture only gives these tests a suite name of their own, to which the two modes are
// bound further down.
class CallVolumeReports : public BothModes {};

// The banner rows are taken from titleBanner() itself, so a change of the artwork does not fail
// this test; only the indent and the colour are fixed here. The period's start is printed with a
// four-digit year and its end with a two-digit one.
TEST_P(CallVolumeReports, HeaderNamesBoardSysopAndGeneralPeriod) {
  const StatsRecord record = sampleRecord();
  std::vector<std::string> expected;
  for (const std::string& row : titleBanner()) expected.push_back("{c}      " + row);
  std::vector<std::string> rest = {
      "{g}      " + std::string(63, '='),
      "{m}           Activity Log Reports For Wildcat! Ver. 2.xx And 3.xx",
      "{c}",
      // "Jane Doe": 8 characters, 37 - 4 blanks.
      blanks(33) + "{w}Jane Doe",
      "{g}                               Operating The",
      // 17 characters: 37 - 8.5 = 28.5, which goes to the even 28.
      "{w}" + blanks(28) + "The Night Owl BBS",
      "{w}",
      "{m}                    General Activity Reporting Period",
      "{g}                From: {w}08:30 12-12-2026{g} To: {w}21:05 12-22-26",
      "{g}                     For A Period Covering: {w}   10 Days",
  };
  // The fixed lines must follow the banner rows, because expectLines compares by position.
  expected.insert(expected.end(), rest.begin(), rest.end());
  expectLines(render(GetParam(), [&](BulletinWriter& out) { writeHeader(record, sampleDays(), out); }),
              expected, GetParam());
}

// Shares are taken of TotalLogons, not of the sum of the listed rates: 5 calls of 20 at 9600 baud
// make 25.00 percent. The average divides the same 20 by the 10 days of the general period. The
// busiest rate sets the scale, so the 5 calls draw 5 * 6.25 = 31.25, hence 31 characters.
TEST_P(CallVolumeReports, BaudRateReport) {
  StatsRecord record = sampleRecord();
  expectLines(
      render(GetParam(), [&](BulletinWriter& out) { writeBaudRateReport(record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}Users Baud Rate Report {g}From: {w}12-12-2026  08:30",
          "{g}                         To: {w}12-22-2026  21:05",
          "{g}     Total Calls: {w}    20{g}    Average Number Of Calls Per Day: {w}   2.00",
          "{g}Baud Rates  Local   300   1200   2400   4800   9600   14400  19200  38400",
          "{g}Quantity{w}        2      0      1      4      0      5      8      0      0",
          "{g} Percent{w}    10.00   0.00   5.00  20.00   0.00  25.00  40.00   0.00   0.00",
          "{w}",
          kGraphTitle,
          "{c}" + blanks(22) + scale(11),
          // Scale 50 / 8 = 6.25: 2 calls make 12.5, which goes to the even 12.
          "{g}Local Log On: {w} 10.00% {m}" + bar(12),
          "{g}    300 Baud: {w}  0.00% {m}",
          "{g}   1200 Baud: {w}  5.00% {m}" + bar(6),
          "{g}   2400 Baud: {w} 20.00% {m}" + bar(25),
          "{g}   4800 Baud: {w}  0.00% {m}",
          "{g}   9600 Baud: {w} 25.00% {m}" + bar(31),
          "{g} 14,400 Baud: {w} 40.00% {m}" + bar(50),
          "{g} 19,200 Baud: {w}  0.00% {m}",
          "{g} 38,400 Baud: {w}  0.00% {m}",
      },
      GetParam());
  // The report takes a record it may change, since its guard can raise the total. A positive total
  // such as 20 has to come out untouched.
  EXPECT_EQ(record.TotalLogons, 20);
}

// CallsByDay is stored with Saturday at index 0 but printed last: the stored {6, 1, 2, ...}
// appears as 1, 2, ... and ends with 6. Mixing up the two orders would move every count by a day.
// Monday's 2 calls draw 2 * 50 / 6 = 16.67, hence 17 characters.
TEST_P(CallVolumeReports, DailyReportShowsSundayFirst) {
  const StatsRecord record = sampleRecord();
  expectLines(
      render(GetParam(), [&](BulletinWriter& out) { writeDailyReport(record, out); }),
      {
          kSeparator,
          "{y}Daily Activity Report {g}From: {w}12-12-2026  08:30",
          "{g}                        To: {w}12-22-2026  21:05",
          "{g}  Report   Calls   Sun    Mon    Tue    Wed    Thu    Fri    Sat   Total",
          "{g}             Qty{w}      1      2      3      0      4      4      6     20",
          "{g}         Percent{w}   5.00  10.00  15.00   0.00  20.00  20.00  30.00 100.00",
          "{w}",
          kGraphTitle,
          "{c}" + blanks(19) + scale(11),
          // Scale 50 / 6: Saturday, the busiest day, gets all 50.
          "{g}   Sunday: {w}  5.00% {m}" + bar(8),
          "{g}   Monday: {w} 10.00% {m}" + bar(17),
          "{g}  Tuesday: {w} 15.00% {m}" + bar(25),
          "{g}Wednesday: {w}  0.00% {m}",
          "{g} Thursday: {w} 20.00% {m}" + bar(33),
          "{g}   Friday: {w} 20.00% {m}" + bar(33),
          "{g} Saturday: {w} 30.00% {m}" + bar(50),
      },
      GetParam());
}

// The share stands once in the two twelve-hour tables with one decimal and again beside the bar
// with two: 21:00 has 10 of 20 calls, shown as 50.0 and as 50.00%. The rows are wider than in the
// other reports, so the longest bar is 45 and not 50.
TEST_P(CallVolumeReports, HourlyReportShowsEachShareTwice) {
  const StatsRecord record = sampleRecord();
  std::vector<std::string> expected = {
      kSeparator,
      "{y}Hourly Activity Report {g}From: {w}12-12-2026  08:30",
      "{g}                         To: {w}12-22-2026  21:05",
      "{g}    Quantity/",
      "{g}  Percentage",
      "{g}   00:00 01:00 02:00 03:00 04:00 05:00 06:00 07:00 08:00 09:00 10:00 11:00",
      "{w}       1     0     0     0     0     0     0     0     0     2     0     0",
      "{w}     5.0   0.0   0.0   0.0   0.0   0.0   0.0   0.0   0.0  10.0   0.0   0.0",
      "{g}   12:00 13:00 14:00 15:00 16:00 17:00 18:00 19:00 20:00 21:00 22:00 23:00",
      "{w}       0     3     0     0     0     0     0     0     0    10     0     4",
      "{w}     0.0  15.0   0.0   0.0   0.0   0.0   0.0   0.0   0.0  50.0   0.0  20.0",
      "{w}",
      kGraphTitle,
      "{c}Times" + blanks(17) + scale(10),
  };
  // Scale 45 / 10 = 4.5: 1 call makes 4.5 (to the even 4), 3 calls 13.5 (to the even 14).
  const char* rows[24] = {
      "00:00: {w}     1   5.00% ", "01:00: {w}     0   0.00% ", "02:00: {w}     0   0.00% ",
      "03:00: {w}     0   0.00% ", "04:00: {w}     0   0.00% ", "05:00: {w}     0   0.00% ",
      "06:00: {w}     0   0.00% ", "07:00: {w}     0   0.00% ", "08:00: {w}     0   0.00% ",
      "09:00: {w}     2  10.00% ", "10:00: {w}     0   0.00% ", "11:00: {w}     0   0.00% ",
      "12:00: {w}     0   0.00% ", "13:00: {w}     3  15.00% ", "14:00: {w}     0   0.00% ",
      "15:00: {w}     0   0.00% ", "16:00: {w}     0   0.00% ", "17:00: {w}     0   0.00% ",
      "18:00: {w}     0   0.00% ", "19:00: {w}     0   0.00% ", "20:00: {w}     0   0.00% ",
      "21:00: {w}    10  50.00% ", "22:00: {w}     0   0.00% ", "23:00: {w}     4  20.00% ",
  };
  // Indexed by hour like the rows above, so both arrays must keep the same order. With 4.5
  // characters a call, 09:00 gets 2 * 4.5 = 9 and 23:00 gets 4 * 4.5 = 18.
  const std::size_t bars[24] = {4, 0,  0, 0, 0, 0, 0, 0, 0, 9,  0, 0,
                                0, 14, 0, 0, 0, 0, 0, 0, 0, 45, 0, 18};
  for (int hour = 0; hour < 24; ++hour) expected.push_back("{g}" + std::string(rows[hour]) + "{m}" + bar(bars[hour]));
  expectLines(render(GetParam(), [&](BulletinWriter& out) { writeHourlyReport(record, out); }),
              expected, GetParam());
}

// Runs each TEST_P of this suite once per mode; modeName supplies the readable end of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Modes, CallVolumeReports,
                         ::testing::Values(RenderMode::Ansi, RenderMode::Ascii), modeName);

// No log-ons at all: the stored 0 is shown before the guard, the raised 1 after it.
TEST(ShareGuard, NoLogonsShowZeroBeforeTheGuardAndOneAfterIt) {
  StatsRecord record;
  record.LogoffNormal = 3;
  // Both reports share one record and one collector on purpose: the baud rate report runs first
  // and leaves the raised total behind for the daily report to read. Swapped, they would not show
  // this hand-over.
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    writeBaudRateReport(record, DayCounts{10, 1, 1, 1}, out);
    writeDailyReport(record, out);
  });
  // The average is also worked out from the stored 0, as 0 / 10 days; from the raised total it
  // would read 0.10.
  EXPECT_EQ(lines[3], "     Total Calls:      0    Average Number Of Calls Per Day:    0.00");
  EXPECT_EQ(lines[5], "Quantity        0      0      0      0      0      0      0      0      0");
  EXPECT_EQ(lines[6], " Percent     0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00");
  for (std::size_t row = 10; row < 19; ++row) EXPECT_EQ(lines[row].find('\xAF'), std::string::npos);
  // The daily report follows the 19 lines of the baud rate report.
  EXPECT_EQ(lines[19 + 4], "             Qty      0      0      0      0      0      0      0      1");
  // The total column shows 100.00 although each day shows 0.00, so it is not the sum of the days'
  // shares.
  EXPECT_EQ(lines[19 + 5], "         Percent   0.00   0.00   0.00   0.00   0.00   0.00   0.00 100.00");
  EXPECT_EQ(record.TotalLogons, 1);
}

// A negative total must not reach the shares as a divisor, or 2 local calls of -5 would give -40
// percent. The total and the average, -5 / 10 = -0.50, are printed before the raise.
TEST(ShareGuard, ANegativeTotalIsShownAsStoredThenRaised) {
  StatsRecord record;
  record.TotalLogons = -5;
  record.LogonsLocal = 2;
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    writeBaudRateReport(record, DayCounts{10, 1, 1, 1}, out);
  });
  EXPECT_EQ(lines[3], "     Total Calls:     -5    Average Number Of Calls Per Day:   -0.50");
  // 2 of a raised 1: 200 percent, and the only bar, 50 long.
  EXPECT_EQ(lines[6], " Percent   200.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00");
  EXPECT_EQ(lines[10], "Local Log On: 200.00% " + bar(50));
  EXPECT_EQ(record.TotalLogons, 1);
}

// A number too wide for its field is printed in full behind a percent sign, not cut off. Here
// 1234567 has 7 digits for a field of 6, so the sign and the extra digit move the columns after
// it.
TEST(Overflow, ACountBeyondItsMaskPushesTheRestOfTheLineRight) {
  StatsRecord record;
  record.TotalLogons = 1234567;
  record.Logons9600 = 1234567;
  record.CallsByHour[5] = 1000000;
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    writeBaudRateReport(record, DayCounts{10, 1, 1, 1}, out);
    writeHourlyReport(record, out);
  });
  EXPECT_EQ(lines[3], "     Total Calls: %1234567    Average Number Of Calls Per Day: %123456.70");
  EXPECT_EQ(lines[5], "Quantity        0      0      0      0      0 %1234567      0      0      0");
  // Index 15 is the sixth rate row, 10 + 5. The bar depends on the count relative to the largest
  // one, so even a huge count stays within 50 characters.
  EXPECT_EQ(lines[15], "   9600 Baud: 100.00% " + bar(50));
  // Hourly report: after the 19 lines of the baud rate report. 1000000 of 1234567 is 81.00%.
  EXPECT_EQ(lines[19 + 6], "       0     0     0     0     0 %1000000     0     0     0     0     0     0");
  EXPECT_EQ(lines[19 + 7], "     0.0   0.0   0.0   0.0   0.0  81.0   0.0   0.0   0.0   0.0   0.0   0.0");
  // The hourly report has 14 lines before its rows, and 5 is the hour. Being the only hour with
  // calls, it gets the whole 45 although its share is 81 percent.
  EXPECT_EQ(lines[19 + 14 + 5], "05:00: %1000000  81.00% " + bar(45));
}

// The result is 37 less half the length. The lengths 21 and 23 both give 26, one rounded down and
// the other up, which neither plain truncation nor rounding halves upwards would do.
TEST(HeaderCentring, BlanksHalveTheLengthAndTiesGoToEven) {
  EXPECT_EQ(centringBlanks(20), 27);
  EXPECT_EQ(centringBlanks(21), 26);  // 26.5
  EXPECT_EQ(centringBlanks(23), 26);  // 25.5
  EXPECT_EQ(centringBlanks(1), 36);   // 36.5
  EXPECT_EQ(centringBlanks(40), 17);
}

// With both names blank only the blank between them is left: length 1, so 36 blanks go before it.
// Trailing blanks of the board's name are dropped before centring.
TEST(Header, BlankNamesLeaveOneBlankAndZeroBytesAreCarried) {
  StatsRecord record;
  store(record.SysopFirstName, "");
  store(record.SysopLastName, "");
  store(record.BbsName, "  Owl  ");
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    writeHeader(record, DayCounts{728265, 1, 1, 1}, out);
  });
  EXPECT_EQ(lines[11], blanks(36) + " ");
  EXPECT_EQ(lines[13], blanks(34) + "  Owl");  // its leading blanks stay: 5 long, 34.5 goes to 34
  // The never-written period stamp is printed as its zero bytes; today's day number overflows.
  EXPECT_EQ(lines[16], "                From: " + std::string(5, '\0') + " " + std::string(10, '\0') +
                           " To: 21:05 12-22-26");
  // The day count's field holds five places, so the six digits of 728265 bring out the percent
  // sign.
  EXPECT_EQ(lines[17], "                     For A Period Covering: %728265 Days");

  StatsRecord unwritten;  // names never written: zero bytes, which are not blanks
  lines = render(RenderMode::Ascii, [&](BulletinWriter& out) { writeHeader(unwritten, DayCounts{}, out); });
  // Zero bytes count towards the length: 15 + 1 + 20 = 36, and 37 - 18 leaves 19 blanks. The
  // board's name has 40 bytes, which leaves 17.
  EXPECT_EQ(lines[11], blanks(19) + std::string(15, '\0') + " " + std::string(20, '\0'));  // 36 long
  EXPECT_EQ(lines[13], blanks(17) + std::string(40, '\0'));
}

}  // namespace
}  // namespace tallyx::creator
