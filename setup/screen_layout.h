#pragma once
// The setup screens are tables: lines of text written from column 1 with their own leading
// blanks, and short texts drawn again over them in another colour.

#include <span>
#include <string_view>

#include "console/screen.h"

namespace tallyx::setup {

struct ScreenLine {
  int row;
  int colour;
  std::string_view text;
  int background = kBlack;
};

struct Overlay {
  int row;
  int column;
  std::string_view text;
};

// A blank screen, every cell white on black.
void clearToBlack(Screen& screen);

// Each line from column 1 of its row, in its colours.
void drawLines(Screen& screen, std::span<const ScreenLine> lines);

// Each text at its place, in `colour` on black.
void drawOverlays(Screen& screen, int colour, std::span<const Overlay> overlays);

}  // namespace tallyx::setup
