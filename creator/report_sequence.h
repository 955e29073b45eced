#pragma once
// The whole bulletin: header, reports in their fixed order, end block.

#include "period.h"
#include "rendering.h"
#include "stats_record.h"

namespace tallyx {

// `record` is a copy: the share guard raises its TotalLogons, which must never reach the file.
void writeBulletin(StatsRecord record, const DayCounts& days, BulletinWriter& out);

}  // namespace tallyx
