#pragma once
// The product word in large letters of CP437 single-line box characters, eight rows of 63
// characters, shown on every title screen and at the top of the bulletin.

#include <array>
#include <string>

#include "console/screen.h"

namespace tallyx {

// Row by row, without the leading blanks each screen puts in front.
const std::array<std::string, 8>& titleBanner();

struct BannerLine {
  Colour colour;
  std::string text;
};

// The banner as it is drawn everywhere: the eight rows of the word in light cyan, then a
// rule of "=" as wide as the word in light green, each line behind `indent` blanks.
std::array<BannerLine, 9> titleBannerLines(int indent);

// The banner of the programs' title screens, from `firstRow` down, nine rows.
void drawTitleBanner(Screen& screen, int firstRow);

}  // namespace tallyx
