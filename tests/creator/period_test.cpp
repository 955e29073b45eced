/*
 * Covers the date and share arithmetic beneath the reports. Dates become day numbers, two day
 * numbers make a period's length, and that length is the divisor of the daily averages. The tests
 * follow this path from single dates up to a whole record, then check the percentages and the
 * guard on their divisor. Unreadable dates and future dates have defined results, which the tables
 * fix.
 */
#include "creator/period.h"

#include <gtest/gtest.h>

#include "common/mask.h"
#include "record/stats_record.h"
#include "tests/support/case_names.h"

namespace tallyx::creator {
namespace {

struct DayCase {
  // A std::string, not a char pointer, because one case holds ten NUL characters that a C string
  // would cut to nothing.
  std::string date;
  std::int32_t number;
};

class DayNumbers : public ::testing::TestWithParam<DayCase> {};

// Dates read month-day-year. Day 1 of year 1 has ordinal 1 and so number 337; only differences
// between numbers matter to a period, but the offset shows when a start date reads as day 0.
TEST_P(DayNumbers, AreOrdinalsPlus336) { EXPECT_EQ(DayNumber(GetParam().date), GetParam().number); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, DayNumbers,
    ::testing::Values(DayCase{"01-01-1994", 728265}, DayCase{"03-01-1994", 728324},
                      DayCase{"12-31-1999", 730455}, DayCase{"01-01-2000", 730456},
                      DayCase{"02-28-2000", 730514}, DayCase{"03-01-2000", 730516},
                      DayCase{"02-28-1900", 693990}, DayCase{"03-01-1900", 693991},
                      DayCase{"01-01-0001", 337}, DayCase{"12-22-2026", 740308},
                      // Nothing to read, or numbers that add up to 0 or less: day 0.
                      DayCase{"          ", 0}, DayCase{std::string(10, '\0'), 0},
                      DayCase{"00-00-0000", 0}, DayCase{"ab-cd-efgh", 0}, DayCase{"-9-00-0000", 0},
                      DayCase{"", 0}, DayCase{"12-2", 2 + 305},  // month 12, day 2, year 0
                      // Each part is read as far as it goes: " 3" is 3, "1x" is 1.
                      DayCase{" 3-1x-1994", 728324}),
    [](const ::testing::TestParamInfo<DayCase>& generated) {
      // GoogleTest needs a distinct name for each case, so a new date must not yield a name
      // already in the table.
      return testkit::caseName(generated.param.date);
    });
// clang-format on

struct PeriodCase {
  const char* today;
  std::string start;
  std::int32_t days;
};

class PeriodDays : public ::testing::TestWithParam<PeriodCase> {};

// The length is today's number less the start's, raised to 1 when smaller: a start ten days ahead
// gives -10 and so 1. A blank or NUL start is day 0, which leaves today's whole number, 728265 for
// 01-01-1994.
TEST_P(PeriodDays, CountFromTheStartDateAndNeverBelowOne) {
  EXPECT_EQ(periodDays(GetParam().today, GetParam().start), GetParam().days);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PeriodDays,
    ::testing::Values(PeriodCase{"12-22-2026", "12-22-2026", 1},   // started today
                      PeriodCase{"12-22-2026", "12-21-2026", 1},   // yesterday
                      PeriodCase{"12-22-2026", "12-20-2026", 2},   // the day before
                      PeriodCase{"03-01-2000", "02-28-2000", 2},   // a leap century
                      PeriodCase{"03-01-1900", "02-28-1900", 1},   // not a leap year
                      PeriodCase{"12-22-2026", "01-01-2027", 1},   // in the future
                      PeriodCase{"01-01-1994", std::string(10, '\0'), 728265},
                      PeriodCase{"01-01-1994", "          ", 728265},
                      PeriodCase{"12-22-2026", "12-22-2025", 365}),
    [](const ::testing::TestParamInfo<PeriodCase>& generated) {
      return testkit::caseName(std::string(generated.param.today) + " from " + generated.param.start);
    });
// clang-format on

TEST(DayCounts, EachPeriodCountsFromItsOwnStamp) {
  StatsRecord record;
  store(record.SetupDate, "12-22-2025");
  store(record.BulletinSetupDate, "12-15-2026");
  store(record.DoorSetupDate, "12-25-2026");
  // The menu-hook date was never written.
  const DayCounts counts = dayCounts(record, "12-22-2026");
  // The four stamps differ so that a count taken from the wrong one shows up.
  EXPECT_EQ(counts.general, 365);
  EXPECT_EQ(counts.bulletin, 7);
  EXPECT_EQ(counts.door, 1);
  // An unwritten date counts as day 0, so this is the day number of 12-22-2026 itself.
  EXPECT_EQ(counts.hook, 740308);
}

TEST(Averages, AreUnroundedDoubleQuotients) {
  // Exact comparison is right here, as the expected values come from the same double division;
  // rounding is left to the mask, which shows 20 / 728265 as 0.00.
  EXPECT_EQ(averagePerDay(3, 1), 3.0);
  EXPECT_EQ(averagePerDay(1, 3), 1.0 / 3.0);
  EXPECT_EQ(formatMask("####.##", averagePerDay(7, 10)), "   0.70");
  EXPECT_EQ(formatMask("####.##", averagePerDay(20, 728265)), "   0.00");
}

TEST(Percentages, AreSinglePrecisionQuotientsTimesAHundred) {
  // 21 / 160 = 0.13125 is 0.131249994... as a float, and 100 times that is 13.124999...
  EXPECT_EQ(formatMask("###.##", percentage(21, 160)), " 13.12");
  // 23 / 160 × 100 is 14.374999... in double precision, but exactly 14.375 as a float.
  EXPECT_EQ(formatMask("###.##", percentage(23, 160)), " 14.38");
  EXPECT_EQ(formatMask("###.##", percentage(1, 3)), " 33.33");
  // Shares are neither capped at 100 nor kept from going negative. Both quotients are exact in
  // binary, so the floats can be compared directly.
  EXPECT_EQ(percentage(5, 2), 250.0f);
  EXPECT_EQ(percentage(-1, 4), -25.0f);
}

// TotalLogons is the divisor of the log-off shares, so 0 must not reach them. The guard changes
// the record it is given and leaves 1 and above alone.
TEST(ShareGuard, RaisesTotalLogonsBelowOneOnly) {
  for (const auto& [stored, guarded] : {std::pair{0, 1}, {-7, 1}, {1, 1}, {20, 20}}) {
    StatsRecord record;
    record.TotalLogons = stored;
    guardShares(record);
    EXPECT_EQ(record.TotalLogons, guarded);
  }
}

}  // namespace
}  // namespace tallyx::creator
