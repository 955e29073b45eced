#pragma once
// Files moved by callers in the general period, by protocol: one report for downloads and
// one for uploads, made by the same procedure.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

enum class Direction { Download, Upload };

void writeTransferReport(Direction direction, const StatsRecord& record, const DayCounts& days,
                         BulletinWriter& out);

}  // namespace tallyx::creator
