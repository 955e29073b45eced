/*
 * Pins the text of the log-off report, with its table and bar graph, and of the report on other
 * activities. Sample data is rendered in both modes against one marked-up list, then small
 * hand-made records in ASCII probe the arithmetic at its edges. Shares are taken of all logons and
 * daily averages of the general period, so the two reports depend on different divisors.
 */
#include "creator/logoff_reports.h"

#include <gtest/gtest.h>

#include "tests/creator/bulletin_lines.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

class LogoffReports : public BothModes {};

// The sample has 20 logons, so 12 normal log-offs make 60.00 percent and 5 dropped carriers 25.00.
// The table and the graph must list the five kinds in the same order.
TEST_P(LogoffReports, LogoffReportPutsInactivityBeforeForced) {
  const StatsRecord record = sampleRecord();
  expectLines(
      render(GetParam(), [&](BulletinWriter& out) { writeLogoffReport(record, out); }),
      {
          kSeparator,
          "{y}Log-Off Report {g}From: {w}12-12-2026  08:30",
          "{g}                 To: {w}12-22-2026  21:05",
          "{g}Type Of               Dropped     Time                  Force",
          "{g}Log-Off      Normal   Carrier   Exceeded  Inactivity     Off",
          "{g}  Quantity:{w}      12        5         1           2           0",
          "{g}Percentage:{w}   60.00    25.00      5.00       10.00        0.00",
          kGraphTitle,
          "{c}Type Log-Off" + blanks(18) + scale(9),
          // Scale 43 / 12: 5 make 17.9, 1 makes 3.6, 2 make 7.2.
          "{g}       Normal: {w}    12  60.00% {m}" + bar(43),
          "{g} Drop Carrier: {w}     5  25.00% {m}" + bar(18),
          "{g}Time Exceeded: {w}     1   5.00% {m}" + bar(4),
          "{g}   Inactivity: {w}     2  10.00% {m}" + bar(7),
          "{g}   Forced Off: {w}     0   0.00% {m}",
      },
      GetParam());
}

TEST_P(LogoffReports, OtherActivitiesAveragePerDayOfTheGeneralPeriod) {
  const StatsRecord record = sampleRecord();
  expectLines(
      render(GetParam(),
             [&](BulletinWriter& out) { writeOtherActivitiesReport(record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}Other General Activities Report {g}From: {w}12-12-2026  08:30",
          "{g}                                  To: {w}12-22-2026  21:05",
          "{g} Newsletter Read:{w}      7{g} Times    Average Daily Access: {w}   0.70",
          "{g}     Sysop Paged:{w}      3{g} Times    Average Daily Access: {w}   0.30",
      },
      GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, LogoffReports,
                         ::testing::Values(RenderMode::Ansi, RenderMode::Ascii), modeName);

TEST(LogoffShares, AreSharesOfAllLogonsAndMayPassAHundred) {
  StatsRecord record;
  record.TotalLogons = 2;
  record.LogoffDropped = 5;      // 250 percent
  record.LogoffExceeded = 30;    // 1500 percent: beyond the mask
  std::vector<std::string> lines =
      render(RenderMode::Ascii, [&](BulletinWriter& out) { writeLogoffReport(record, out); });
  // The % mark and the fourth digit make 1500.00 two characters wider than its place, so the
  // columns after it move right by two.
  EXPECT_EQ(lines[6], "Percentage:    0.00   250.00    %1500.00        0.00        0.00");
  // Bars follow the counts, not the percentages: the largest count, 30, gets the full 43, and 5 ×
  // 43 / 30 = 7.2 makes 7.
  EXPECT_EQ(lines[10], " Drop Carrier:      5 250.00% " + bar(7));
  EXPECT_EQ(lines[11], "Time Exceeded:     30 %1500.00% " + bar(43));
}

// A period is at least one day long, so the divisor on the first day is 1 and 3 reads average
// 3.00.
TEST(OtherActivities, APeriodThatStartedTodayAveragesTheCountItself) {
  StatsRecord record;
  record.NewsletterReads = 3;
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    writeOtherActivitiesReport(record, DayCounts{1, 1, 1, 1}, out);
  });
  EXPECT_EQ(lines[3], " Newsletter Read:      3 Times    Average Daily Access:    3.00");
}

}  // namespace
}  // namespace tallyx::creator
