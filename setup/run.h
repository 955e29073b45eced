#pragma once
// The setup utility from start to end: the title screen, the record read once, the
// screens, and the one write when the sysop saves in the reset menu.

#include <functional>
#include <string>

#include "setup/devices.h"
#include "common/disk.h"
#include "common/program.h"

namespace tallyx::setup {

void drawTitleScreen(Screen& screen);

// Returns ExitStatus::Done after the save. When the keys end first, InputEnded is thrown and
// nothing is written; a failing file operation throws FileError. A Tallyx.dat it had to
// make is told to `notice`, for the program's end, however it ends. `command` is the
// command line as typed (common/command_line.h), for a refusal that says how to run it
// otherwise; "TLYX-SET" when it is not given.
ExitStatus runSetup(
    Devices& devices, Disk& disk,
    const std::function<void(const std::string&)>& notice = [](const std::string&) {},
    const std::string& command = "TLYX-SET");

}  // namespace tallyx::setup
