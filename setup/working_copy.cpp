/*
 * Takes the two name lists out of a record for editing and puts them back; copy.record keeps the
 * names as read until recordToWrite.
 */
#include "setup/working_copy.h"

namespace tallyx::setup {

WorkingCopy workingCopyOf(const StatsRecord& record) {
  WorkingCopy copy;
  copy.record = record;
  copy.bulletinNames = record.BulletinNames;
  copy.doorNames = record.DoorNames;
  return copy;
}

StatsRecord recordToWrite(const WorkingCopy& copy) {
  StatsRecord record = copy.record;
  record.BulletinNames = copy.bulletinNames;
  record.DoorNames = copy.doorNames;
  return record;
}

}  // namespace tallyx::setup
