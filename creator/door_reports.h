#pragma once
// How often each of the board's doors was played in the door period.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

// Doors 1 to HighestDoor; nothing when it is 0 or less.
void writeDoorReports(const StatsRecord& record, const DayCounts& days, BulletinWriter& out);

}  // namespace tallyx::creator
