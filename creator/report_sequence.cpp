#include "report_sequence.h"

#include "bulletin_reports.h"
#include "call_volume_reports.h"
#include "door_reports.h"
#include "hook_report.h"
#include "logoff_reports.h"
#include "transfer_reports.h"

namespace tallyx {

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

}  // namespace tallyx
