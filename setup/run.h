#pragma once
// The setup utility from start to end: the title screen, the record read once, the
// screens, and the one write when the sysop saves in the reset menu.

#include <functional>
#include <string>

#include "console/program.h"
#include "platform/disk.h"
#include "setup/devices.h"

namespace tallyx::setup {

void drawTitleScreen(Screen& screen);

// A line the run has to say besides its screens (on standard error, once they are done).
using Notice = std::function<void(const std::string&)>;

// Returns ExitStatus::Done after the save. When the keys end first, InputEnded is thrown and
// nothing is written; a failing file operation throws FileError. What the sysop should know
// besides (a Tallyx.dat it had to make, however the run ends; a damaged history kept aside)
// goes to `notice`. `command` is the command line as typed (platform/command_line.h), for a
// refusal that says how to run it otherwise; "TLYX-SET" when it is not given.
ExitStatus runSetup(
    Devices& devices, Disk& disk, const Notice& notice = [](const std::string&) {},
    const std::string& command = "TLYX-SET");

}  // namespace tallyx::setup
