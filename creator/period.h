#pragma once
// The counting periods: a day number for each date text, the days each period covers, and
// the two derived figures the reports print, averages per day and percentages.

#include <cstdint>
#include <string_view>

#include "record/stats_record.h"

namespace tallyx::creator {

// The day number of a date text "MM-DD-YYYY". For every Gregorian date from 01-01-0001 on it
// is the date's ordinal plus 336, so two day numbers differ by the days between their dates.
// A text without numbers there gives 0.
std::int32_t DayNumber(std::string_view date);

// Days from `start` to `today`, never below 1.
std::int32_t periodDays(std::string_view today, std::string_view start);

struct DayCounts {
  std::int32_t general = 1;
  std::int32_t bulletin = 1;
  std::int32_t door = 1;
  std::int32_t hook = 1;
};

DayCounts dayCounts(const StatsRecord& record, std::string_view today);

// count ÷ days, unrounded.
double averagePerDay(std::int64_t count, std::int32_t days);

// 100 × (part ÷ whole) in single precision, the quotient first.
float percentage(std::int64_t part, std::int64_t whole);

// TotalLogons raised to 1 when below it, so that no share of log-ons divides by 0.
void guardShares(StatsRecord& record);

}  // namespace tallyx::creator
