#pragma once
// How the calls of the general period ended, and how often callers read the newsletter and
// paged the sysop.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

// Shares divide by TotalLogons, which the baud rate report has already raised to at least 1.
void writeLogoffReport(const StatsRecord& record, BulletinWriter& out);
void writeOtherActivitiesReport(const StatsRecord& record, const DayCounts& days,
                                BulletinWriter& out);

}  // namespace tallyx::creator
