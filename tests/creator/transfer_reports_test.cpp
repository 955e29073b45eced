/*
 * Checks the transfer report line by line, for downloads and uploads. Each test renders one report
 * from a record and a set of day counts, then compares the text with literal lines. The
 * sample-record tests run once per render mode and compare the whole report. The later ones use
 * plain ASCII output and pick single lines by index, so an added or removed report line shifts
 * what they look at.
 */
#include "creator/transfer_reports.h"

#include <gtest/gtest.h>

#include "tests/creator/bulletin_lines.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

class TransferReports : public BothModes {};

TEST_P(TransferReports, DownloadReport) {
  const StatsRecord record = sampleRecord();
  // One expected list, colour marks included, serves both modes because the mode is passed to the
  // comparison too. Failures stand outside the total: 8 + 2 + 1 + 0 + 1 + 4 = 16, and the 2
  // failures are still given as 2 / 16 = 12.50%.
  expectLines(
      render(GetParam(),
             [&](BulletinWriter& out) { writeTransferReport(Direction::Download, record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}File Download Report {g}From: {w}12-12-2026  08:30",
          "{g}                       To: {w}12-22-2026  21:05",
          "{y}" + blanks(20) + "{g}  Daily Average: {w}  1.600",
          "{g}Protocols     Total  Zmodem  Xmodem  Ymodem  Kermit  ASCII   Others  Fails",
          "{g}  Quantity:{w}      16       8       2       1       0       1       4      2",
          "{g}Percentage:{w}  100.00   50.00   12.50    6.25    0.00    6.25   25.00   12.50",
          kGraphTitle,
          "{c}Protocol" + blanks(22) + scale(9),
          // Scale 43 / 8 = 5.375; the total takes no part. 4 make 21.5, which goes to 22.
          "{g}       Zmodem: {w}     8  50.00% {m}" + bar(43),
          "{g}       Xmodem: {w}     2  12.50% {m}" + bar(11),
          "{g}       Ymodem: {w}     1   6.25% {m}" + bar(5),
          "{g}       Kermit: {w}     0   0.00% {m}",
          "{g}        ASCII: {w}     1   6.25% {m}" + bar(5),
          "{g}    Externals: {w}     4  25.00% {m}" + bar(22),
          "{g}Failed Dnload: {w}     2  12.50% {m}" + bar(11),
      },
      GetParam());
}

// Only failed uploads, and a total of 0: no percentage is worked out, the failed bar is full.
TEST_P(TransferReports, UploadReportWithOnlyFailures) {
  const StatsRecord record = sampleRecord();
  // The total's own percentage stays at 100.00 although the total is 0. The bars are scaled by the
  // largest count, here the 3 failures, so 43 / 3 × 3 fills the row.
  expectLines(
      render(GetParam(),
             [&](BulletinWriter& out) { writeTransferReport(Direction::Upload, record, sampleDays(), out); }),
      {
          kSeparator,
          "{y}File Upload Activity Report {g}From: {w}12-12-2026  08:30",
          "{g}                              To: {w}12-22-2026  21:05",
          "{y}" + blanks(18) + "{g}  Daily Average: {w}  0.000",
          "{g}Protocols     Total  Zmodem  Xmodem  Ymodem  Kermit  ASCII   Others  Fails",
          "{g}  Quantity:{w}       0       0       0       0       0       0       0      3",
          "{g}Percentage:{w}  100.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00",
          kGraphTitle,
          "{c}Protocol" + blanks(22) + scale(9),
          "{g}       Zmodem: {w}     0   0.00% {m}",
          "{g}       Xmodem: {w}     0   0.00% {m}",
          "{g}       Ymodem: {w}     0   0.00% {m}",
          "{g}       Kermit: {w}     0   0.00% {m}",
          "{g}        ASCII: {w}     0   0.00% {m}",
          "{g}    Externals: {w}     0   0.00% {m}",
          "{g}Failed Upload: {w}     3   0.00% {m}" + bar(43),
      },
      GetParam());
}

// The TEST_P bodies above run only through this instantiation, once for each mode listed.
INSTANTIATE_TEST_SUITE_P(Modes, TransferReports,
                         ::testing::Values(RenderMode::Ansi, RenderMode::Ascii), modeName);

TEST(TransferPercentages, AreWorkedOutInSinglePrecisionOfTheTotal) {
  StatsRecord record;
  record.UploadsTotal = 160;
  record.ZmodemUp = 21;   // 13.125 exactly, but 13.1249990... in single precision
  record.XmodemUp = 23;   // 14.375 in single precision
  // More failures than transfers, so their share passes 100: 200 / 160 = 125.00%.
  record.UploadFailures = 200;
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    // The first day count is the one that divides the total for the daily average.
    writeTransferReport(Direction::Upload, record, DayCounts{7, 1, 1, 1}, out);
  });
  EXPECT_EQ(lines[3], blanks(18) + "  Daily Average:  22.857");  // 160 / 7 = 22.857142...
  EXPECT_EQ(lines[5], "  Quantity:     160      21      23       0       0       0       0    200");
  // 14.375 is a tie and goes up to 14.38, while 13.1249990 lies just below its tie and goes down
  // to 13.12.
  EXPECT_EQ(lines[6], "Percentage:  100.00   13.12   14.38    0.00    0.00    0.00    0.00  125.00");
}

TEST(TransferOverflow, ABigCountPushesItsRowRight) {
  StatsRecord record;
  record.DownloadsTotal = 2000000;
  record.ZmodemDown = 2000000;
  record.DownloadFailures = 100000;
  std::vector<std::string> lines = render(RenderMode::Ascii, [&](BulletinWriter& out) {
    writeTransferReport(Direction::Download, record, DayCounts{1, 1, 1, 1}, out);
  });
  // With one day the average equals the total, which is too wide for three digits before the point
  // and so gets a leading %.
  EXPECT_EQ(lines[3], blanks(20) + "  Daily Average: %2000000.000");
  // The total and Zmodem columns hold six digits and the last column five, so 2000000 and 100000
  // both overflow. Nothing is cut off; the row grows instead.
  EXPECT_EQ(lines[5], "  Quantity:  %2000000  %2000000       0       0       0       0       0  %100000");
  // The graph's count field is six wide: 2000000 overflows here too, but the 100000 failures fit
  // without a %.
  EXPECT_EQ(lines[9], "       Zmodem: %2000000 100.00% " + bar(43));
  // 43 / 2000000 × 100000 = 2.15
  EXPECT_EQ(lines[15], "Failed Dnload: 100000   5.00% " + bar(2));
}

}  // namespace
}  // namespace tallyx::creator
