/*
 * Writes a whole bulletin by passing one BulletinWriter through the report writers, so the order
 * of the calls is the order of the output. Where a report changes the record through a reference,
 * later reports see the change but the caller's record does not.
 */
#include "creator/report_sequence.h"

#include "creator/bulletin_reports.h"
#include "creator/call_volume_reports.h"
#include "creator/door_reports.h"
#include "creator/hook_report.h"
#include "creator/logoff_reports.h"
#include "creator/transfer_reports.h"

namespace tallyx::creator {

void writeBulletin(StatsRecord record, const DayCounts& days, BulletinWriter& out) {
  writeHeader(record, days, out);
  writeBaudRateReport(record, days, out);
  writeDailyReport(record, out);
  writeHourlyReport(record, out);
  writeLogoffReport(record, out);
  writeOtherActivitiesReport(record, days, out);
  writeTransferReport(Direction::Download, record, days, out);
  writeTransferReport(Direction::Upload, record, days, out);
  writeBulletinReports(record, days, out);
  writeDoorReports(record, days, out);
  writeHookReport(record, days, out);
  writeEndBlock(out);
}

}  // namespace tallyx::creator
