/*
 * Draws the text of a run into a Screen, line by line, and leaves showing it to the caller. A run
 * gets either the help screen or the working screen, and both clear what was there. The closing
 * lines clear nothing and carry on from where the working screen stopped.
 */
#include "creator/screens.h"

#include <array>
#include <string>
#include <string_view>

#include "console/banner.h"

namespace tallyx::creator {
namespace {

// The size must match the list: one string too many does not compile, one too few leaves an empty
// view that is drawn as an extra blank line.
constexpr std::array<std::string_view, 18> kHelpLines = {
    "Tallyx For Wildcat! Versions 2.xx AND 3.xx.",
    "",
    "",
    "  TLYXANSI.EXE creates the appropriate ANSI or ASCII bulletin from",
    "             the information compiled using TALLYX.EXE.  The command",
    "             line format:",
    "",
    "             TLYX-RPT A/C:\\WILDCAT\\BULLETIN\\BULL3.SCR",
    "",
    "             where the switch A/ directs the program to format an ANSI",
    "             file while the switch B/ directs the program to format the",
    "             file as an ASCII file",
    "",
    "             where C:\\WILDCAT\\BULLETIN\\BULL3.SCR is the path and file",
    "             name of your bulletin.",
    "",
    "",
    "  See TALLYX.DOC program documentation for additional information.",
};

constexpr int kBannerRow = 6;

void writeLine(Screen& screen, std::string_view text) {
  screen.write(text);
  screen.lineEnd();
}

}  // namespace

// Sets no colour, so the text takes whatever the given Screen already has.
void drawHelpScreen(Screen& screen) {
  screen.clear();
  for (const std::string_view line : kHelpLines) writeLine(screen, line);
}

void drawWorkingScreen(Screen& screen, const CreatorCommand& command) {
  screen.setColour(kLightCyan, kBlack);
  screen.clear();
  drawTitleBanner(screen, kBannerRow);
  screen.lineEnd();
  screen.setColour(kYellow, kBlack);
  writeLine(screen, "         Activity Log Bulletin Creator For Wildcat! Ver. 2.xx And 3.xx");
  writeLine(screen, "                                 Version 1.0");
  screen.setColour(kBrightWhite, kBlack);
  writeLine(screen, "");
  const char* creating = command.mode == RenderMode::Ansi ? "  Creating ANSI Bulletin: "
                                                          : "  Creating ASCII Bulletin: ";
  // The path is shown as parsed, without its switch: A/BULL3.SCR gives "  Creating ANSI Bulletin:
  // BULL3.SCR".
  writeLine(screen, creating + command.path);
}

void drawClosingLines(Screen& screen) {
  writeLine(screen, "");
  writeLine(screen, "                             Finished... Thank You");
}

}  // namespace tallyx::creator
