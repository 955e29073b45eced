#pragma once
// The last report, on the eight menu hooks, and the block that closes every bulletin.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

// Nothing when no hook was used at all.
void writeHookReport(const StatsRecord& record, const DayCounts& days, BulletinWriter& out);
void writeEndBlock(BulletinWriter& out);

}  // namespace tallyx::creator
