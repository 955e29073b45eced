#include "creator/period.h"

#include <cmath>

#include "common/text.h"

namespace tallyx::creator {
namespace {

// Characters [position, position + length) of the text, or fewer where it is shorter.
std::string_view slice(std::string_view text, std::size_t position, std::size_t length) {
  return position < text.size() ? text.substr(position, length) : std::string_view{};
}

}  // namespace

std::int32_t DayNumber(std::string_view date) {
  const double month = numericValue(slice(date, 0, 2));
  const double day = numericValue(slice(date, 3, 2));
  const double year = numericValue(slice(date, 6, 4));
  if (month + day + year <= 0) return 0;
  // January and February count as months 13 and 14 of the year before, so that the leap
  // day falls at the end of a counting year.
  const double k = (month == 1 || month == 2) ? 1 : 0;
  const double countingYear = year - k;
  const double century = std::floor(countingYear / 100);
  const double yearDays = std::floor(std::floor(365.25 * countingYear) - 0.75 * century);
  const double monthDays = std::floor(367 * (k + (month - 2) / 12));
  // Only a date of junk text has a fraction left; it is taken to the nearest whole day.
  return static_cast<std::int32_t>(std::nearbyint(yearDays + day + monthDays));
}

std::int32_t periodDays(std::string_view today, std::string_view start) {
  const std::int32_t days = DayNumber(today) - DayNumber(start);
  return days < 1 ? 1 : days;
}

DayCounts dayCounts(const StatsRecord& record, std::string_view today) {
  DayCounts counts;
  counts.general = periodDays(today, text(record.SetupDate));
  counts.bulletin = periodDays(today, text(record.BulletinSetupDate));
  counts.door = periodDays(today, text(record.DoorSetupDate));
  counts.hook = periodDays(today, text(record.HookSetupDate));
  return counts;
}

double averagePerDay(std::int64_t count, std::int32_t days) {
  return static_cast<double>(count) / static_cast<double>(days);
}

float percentage(std::int64_t part, std::int64_t whole) {
  const float quotient = static_cast<float>(part) / static_cast<float>(whole);
  return quotient * 100.0f;
}

void guardShares(StatsRecord& record) {
  if (record.TotalLogons < 1) record.TotalLogons = 1;
}

}  // namespace tallyx::creator
