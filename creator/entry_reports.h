#pragma once
// The pair of reports that lists numbered entries with a name and a count, bulletins or
// doors: an activity report with a share and a bar for each, and a report of the average
// daily use, two entries to a line. Only the texts and the entries differ between the two.

#include <cstdint>
#include <span>

#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

struct EntryReportTexts {
  const char* activityTitle;
  const char* activityPeriodLabel;
  const char* activityCountLabel;
  const char* scalePrefix;  // 37 characters, as wide as a row's name and numbers
  const char* averageTitle;
  const char* averagePeriodLabel;
  const char* averageCountLabel;
  const char* averageColumnNames;
};

struct EntryList {
  std::int32_t available;  // the highest entry in use, as stored: may be out of range
  std::span<const Counter> counts;
  std::span<const FixedText<kNameWidth>> names;
  PeriodStamp period;
  std::int32_t days;
};

// Nothing at all when no entry is available; entries beyond the record's last never count.
void writeEntryReports(const EntryReportTexts& texts, const EntryList& entries,
                       BulletinWriter& out);

}  // namespace tallyx::creator
