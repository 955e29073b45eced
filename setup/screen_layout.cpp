/*
 * Turns the tables of the setup screens into screen writes; later writes replace earlier ones, so
 * callers draw lines before overlays.
 */
#include "setup/screen_layout.h"

namespace tallyx::setup {

void clearToBlack(Screen& screen) {
  // Set before the clear so that the blank cells take this colour.
  screen.setColour(kWhite, kBlack);
  screen.clear();
}

void drawLines(Screen& screen, std::span<const ScreenLine> lines) {
  for (const ScreenLine& line : lines) {
    screen.setColour(line.colour, line.background);
    screen.writeAt(line.row, 1, line.text);
  }
}

void drawOverlays(Screen& screen, int colour, std::span<const Overlay> overlays) {
  screen.setColour(colour, kBlack);
  for (const Overlay& overlay : overlays) screen.writeAt(overlay.row, overlay.column, overlay.text);
}

}  // namespace tallyx::setup
