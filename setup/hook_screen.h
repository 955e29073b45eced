#pragma once
// The menu-hook screen (F4): the names of the eight batch files hung on the board's menus.
// Unlike the bulletin and door names, these are edited in the record itself.

#include "setup/devices.h"
#include "setup/screen_switch.h"
#include "setup/working_copy.h"

namespace tallyx::setup {

void drawHookScreen(const WorkingCopy& copy, Screen& screen);

Destination runHookScreen(WorkingCopy& copy, Devices& devices);

}  // namespace tallyx::setup
