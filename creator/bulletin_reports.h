#pragma once
// How often each of the board's bulletins was read in the bulletin period.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

// Bulletins 1 to HighestBulletin; nothing when it is 0 or less.
void writeBulletinReports(const StatsRecord& record, const DayCounts& days, BulletinWriter& out);

}  // namespace tallyx::creator
