#pragma once
// The setup utility from start to end: the title screen, the record read once, the
// screens, and the one write when the sysop saves in the reset menu.

#include "setup/devices.h"
#include "common/disk.h"

namespace tallyx::setup {

// The exit status when the keys ran out before the sysop saved: as a hangup ends a program.
inline constexpr int kExitInterrupted = 129;

void drawTitleScreen(Screen& screen);

// Returns kExitDone after the save, kExitInterrupted when the input ended first; nothing is
// written then. A failing file operation throws FileError.
int runSetup(Devices& devices, Disk& disk);

}  // namespace tallyx::setup
