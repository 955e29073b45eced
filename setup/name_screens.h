#pragma once
// The bulletin screen (F2) and the door screen (F3): the highest number in use and the
// names beside their numbers, three columns of them. One rule builds both; they differ
// only in their layout values.

#include <cstdint>
#include <span>
#include <string_view>

#include "setup/devices.h"
#include "setup/screen_switch.h"
#include "setup/working_copy.h"

namespace tallyx::setup {

struct NameScreen {
  std::int16_t StatsRecord::*highest;  // the highest number in use
  int largest;                         // the highest number accepted
  int nameCount;                       // names on the screen
  int namesPerColumn;
  int highestRow;
  int highestColumn;
  int firstNameRow;
  std::string_view title;
  std::string_view highestLine;
  std::string_view otherScreenLine;    // the key line of the other name screen
  int otherScreenKeyColumn;
  std::string_view otherScreenKey;
  std::span<NameText> (*names)(WorkingCopy& copy);
};

extern const NameScreen kBulletinScreen;
extern const NameScreen kDoorScreen;

// Where name `number` (from 1) lies on its screen.
struct NamePlace {
  int row;
  int column;
};
NamePlace namePlace(const NameScreen& layout, int number);

void drawNameScreen(const NameScreen& layout, WorkingCopy& copy, Screen& screen);

Destination runNameScreen(const NameScreen& layout, WorkingCopy& copy, Devices& devices);

}  // namespace tallyx::setup
