/*
 * Supplies the door wording and the door fields of the record to writeEntryReports, which writes
 * both reports.
 */
#include "creator/door_reports.h"

#include "creator/entry_reports.h"

namespace tallyx::creator {

void writeDoorReports(const StatsRecord& record, const DayCounts& days, BulletinWriter& out) {
  // The fourth text must stay 37 characters long, or the scale moves out of line with the bars
  // below it.
  static constexpr EntryReportTexts kTexts{
      "Door Activity Report ",
      "    For A Period Covering: ",
      "Number Of Doors Available: ",
      "Door Name              # Plays   %   ",
      "Average Daily Door Activity Report ",
      "         For A Period Covering: ",
      "     Number Of Doors Available: ",
      "Door                   Daily Use  Door                   Daily Use",
  };
  writeEntryReports(kTexts,
                    {record.HighestDoor, record.DoorUses, record.DoorNames,
                     stampOf(record.DoorSetupDate, record.DoorSetupTime), days.door},
                    out);
}

}  // namespace tallyx::creator
