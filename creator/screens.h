#pragma once
// What the sysop sees of a run: the help screen for a command line that is not accepted,
// the working screen while the bulletin is written, and the lines that say it is done.

#include "console/screen.h"
#include "creator/command.h"

namespace tallyx::creator {

void drawHelpScreen(Screen& screen);
void drawWorkingScreen(Screen& screen, const CreatorCommand& command);
void drawClosingLines(Screen& screen);

}  // namespace tallyx::creator
