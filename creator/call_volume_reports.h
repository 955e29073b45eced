#pragma once
// The top of the bulletin: the header with the board, its sysop and the general period, and
// the three reports of call volume, by connection speed, by weekday and by hour.

#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator {

void writeHeader(const StatsRecord& record, const DayCounts& days, BulletinWriter& out);

// Raises TotalLogons to 1 in `record` when it is below, right after the quantities; every
// share written from then on, here and in later reports, divides by the raised value.
void writeBaudRateReport(StatsRecord& record, const DayCounts& days, BulletinWriter& out);

void writeDailyReport(const StatsRecord& record, BulletinWriter& out);
void writeHourlyReport(const StatsRecord& record, BulletinWriter& out);

// Blanks before a centred header text of `length` characters.
int centringBlanks(std::size_t length);

}  // namespace tallyx::creator
