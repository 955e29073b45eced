/*
 * Selects the bulletin fields of the record and passes them with fixed wording to
 * writeEntryReports, which does the adding up and the layout.
 */
#include "creator/bulletin_reports.h"

#include "creator/entry_reports.h"

namespace tallyx::creator {

void writeBulletinReports(const StatsRecord& record, const DayCounts& days, BulletinWriter& out) {
  static constexpr EntryReportTexts kTexts{
      "Bulletin Activity Report ",
      "        For A Period Covering: ",
      "Number Of Bulletins Available: ",
      "Bulletin               # Reads   %   ",
      "Average Daily Bulletin Activity Report ",
      "         For A Period Covering: ",
      " Number Of Bulletins Available: ",
      "Bulletin               Daily Use  Bulletin               Daily Use",
  };
  // The values are matched to EntryList by position: highest number, counts, names, period start,
  // days. The averages divide by days.bulletin, not by the general period.
  writeEntryReports(kTexts,
                    {record.HighestBulletin, record.BulletinReads, record.BulletinNames,
                     stampOf(record.BulletinSetupDate, record.BulletinSetupTime), days.bulletin},
                    out);
}

}  // namespace tallyx::creator
