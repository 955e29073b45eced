/*
 * Holds the banner as rows of CP437 bytes and lays it out for drawing. titleBanner() gives the
 * bare rows, titleBannerLines() adds the indent, the colours and the rule below, and
 * drawTitleBanner() writes the result to a screen.
 */
#include "console/banner.h"

namespace tallyx {

// 218 ┌  191 ┐  192 └  217 ┘  196 ─  179 │, spelling TALLYX:
//     ┌───────┐ ┌───────┐ ┌─┐       ┌─┐       ┌─┐   ┌─┐ ┌─┐   ┌─┐  
//     └──┐ ┌──┘ │ ┌───┐ │ │ │       │ │       │ │   │ │ │ └┐ ┌┘ │  
//        │ │    │ │   │ │ │ │       │ │       │ └───┘ │ └┐ └─┘ ┌┘  
//        │ │    │ └───┘ │ │ │       │ │       └──┐ ┌──┘  └┐   ┌┘   
//        │ │    │ ┌───┐ │ │ │       │ │          │ │     ┌┘   └┐   
//        │ │    │ │   │ │ │ │       │ │          │ │    ┌┘ ┌─┐ └┐  
//        │ │    │ │   │ │ │ └─────┐ │ └─────┐    │ │    │ ┌┘ └┐ │  
//        └─┘    └─┘   └─┘ └───────┘ └───────┘    └─┘    └─┘   └─┘  

const std::array<std::string, 8>& titleBanner() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A hex escape swallows every hex digit after it, so each must be followed by another
  // escape, a blank or the closing quote.
  static const std::array<std::string, 8> rows = {
      "  \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF \xDA\xC4\xBF       \xDA\xC4\xBF       \xDA\xC4\xBF   \xDA\xC4\xBF \xDA\xC4\xBF   \xDA\xC4\xBF  ",
      "  \xC0\xC4\xC4\xBF \xDA\xC4\xC4\xD9 \xB3 \xDA\xC4\xC4\xC4\xBF \xB3 \xB3 \xB3       \xB3 \xB3       \xB3 \xB3   \xB3 \xB3 \xB3 \xC0\xBF \xDA\xD9 \xB3  ",
      "     \xB3 \xB3    \xB3 \xB3   \xB3 \xB3 \xB3 \xB3       \xB3 \xB3       \xB3 \xC0\xC4\xC4\xC4\xD9 \xB3 \xC0\xBF \xC0\xC4\xD9 \xDA\xD9  ",
      "     \xB3 \xB3    \xB3 \xC0\xC4\xC4\xC4\xD9 \xB3 \xB3 \xB3       \xB3 \xB3       \xC0\xC4\xC4\xBF \xDA\xC4\xC4\xD9  \xC0\xBF   \xDA\xD9   ",
      "     \xB3 \xB3    \xB3 \xDA\xC4\xC4\xC4\xBF \xB3 \xB3 \xB3       \xB3 \xB3          \xB3 \xB3     \xDA\xD9   \xC0\xBF   ",
      "     \xB3 \xB3    \xB3 \xB3   \xB3 \xB3 \xB3 \xB3       \xB3 \xB3          \xB3 \xB3    \xDA\xD9 \xDA\xC4\xBF \xC0\xBF  ",
      "     \xB3 \xB3    \xB3 \xB3   \xB3 \xB3 \xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xBF \xB3 \xC0\xC4\xC4\xC4\xC4\xC4\xBF    \xB3 \xB3    \xB3 \xDA\xD9 \xC0\xBF \xB3  ",
      "     \xC0\xC4\xD9    \xC0\xC4\xD9   \xC0\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    \xC0\xC4\xD9    \xC0\xC4\xD9   \xC0\xC4\xD9  ",
  };
  return rows;
}

std::array<BannerLine, 9> titleBannerLines(int indent) {
  // The indent must not be negative: as a std::size_t it would ask for a huge string.
  const std::string blanks(static_cast<std::size_t>(indent), ' ');
  std::array<BannerLine, 9> lines;
  for (std::size_t row = 0; row < titleBanner().size(); ++row) {
    lines[row] = {kLightCyan, blanks + titleBanner()[row]};
  }
  // The rows fill elements 0 to 7 and the rule takes 8. Its width is that of the first row, 63
  // with the two blanks at either side.
  lines.back() = {kLightGreen, blanks + std::string(titleBanner()[0].size(), '=')};
  return lines;
}

void drawTitleBanner(Screen& screen, int firstRow) {
  // The title screens all stand the banner eight columns in; the bulletin has its own.
  constexpr int kScreenIndent = 8;
  int row = firstRow;
  for (const BannerLine& line : titleBannerLines(kScreenIndent)) {
    screen.setColour(line.colour, kBlack);
    // Column 1, since the indent is already in the text: 8 + 63 = 71 columns. With firstRow 3 the
    // lines take rows 3 to 11.
    screen.writeAt(row++, 1, line.text);
  }
}

}  // namespace tallyx
