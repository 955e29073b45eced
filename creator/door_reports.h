#pragma once
// How often each of the board's doors was played in the door period.

#include "period.h"
#include "rendering.h"
#include "stats_record.h"

namespace tallyx {

// Doors 1 to HighestDoor; nothing when it is 0 or less.
void writeDoorReports(const StatsRecord& record, const DayCounts& days, BulletinWriter& out);

}  // namespace tallyx
