#pragma once
// The main screen: the board's name and the sysop's first and last name, and the keys to
// the other screens.

#include "setup/devices.h"
#include "setup/screen_switch.h"
#include "setup/working_copy.h"

namespace tallyx::setup {

void drawMainScreen(const WorkingCopy& copy, Screen& screen);

// Draws the screen and edits its fields until a key asks for another screen.
Destination runMainScreen(WorkingCopy& copy, Devices& devices);

}  // namespace tallyx::setup
