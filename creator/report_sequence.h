#pragma once
// The whole bulletin: header, reports in their fixed order, end block.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

// `record` is a copy: the share guard raises its TotalLogons, which must never reach the file.
void writeBulletin(StatsRecord record, const DayCounts& days, BulletinWriter& out);

}  // namespace tallyx::creator
