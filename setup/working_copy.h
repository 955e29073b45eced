#pragma once
// What the setup utility edits: the record as read at start, and working copies of the
// bulletin and door names, which reach the record again only just before it is written.

#include <array>

#include "record/stats_record.h"

namespace tallyx::setup {

using NameText = FixedText<kNameWidth>;

struct WorkingCopy {
  StatsRecord record;
  std::array<NameText, kBulletinCount> bulletinNames{};
  std::array<NameText, kDoorCount> doorNames{};
  // The counter groups the reset menu cleared (ResetGroup bits), for the board's history.
  unsigned groupsCleared = 0;
};

WorkingCopy workingCopyOf(const StatsRecord& record);

// The record with every entry of both name lists copied back, as it is written.
StatsRecord recordToWrite(const WorkingCopy& copy);

}  // namespace tallyx::setup
