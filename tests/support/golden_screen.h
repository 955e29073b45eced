#pragma once
// A whole screen compared with a picture of it checked in under tests/golden/, so that one
// file shows every cell a screen test cares about and a failure shows the rows that differ.
//
// A golden file is a comment line, then three layers of 25 rows each: the glyphs as the
// sysop sees them (UTF-8 of code page 437, trailing blanks left off); after
// "~~~ foreground", each cell's colour as one hex digit, blank cells included (their colour
// is the one the next text typed there would get); after "~~~ background", each cell's
// background digit, blank for black, trailing blanks left off.
// When a screen differs, the screen as drawn is left in the build tree beside the others,
// to be compared with the golden file row by row.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "console/screen.h"

namespace tallyx::testkit {

inline std::string withoutTrailingBlanks(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The three layers of `screen` in the golden file's form, without the comment line.
inline std::string goldenLayers(const Screen& screen) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string glyphs;
  std::string foreground = "~~~ foreground\n";
  std::string background = "~~~ background\n";
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string glyphRow;
    std::string fgRow;
    std::string bgRow;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      glyphRow += cp437Glyph(cell.ch);
      fgRow += kDigits[cell.fg & 15];
      bgRow += cell.bg == kBlack ? ' ' : kDigits[cell.bg & 7];
    }
    glyphs += withoutTrailingBlanks(glyphRow) + "\n";
    foreground += fgRow + "\n";
    background += withoutTrailingBlanks(bgRow) + "\n";
  }
  return glyphs + foreground + background;
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where a layer row of the golden form lies: "glyphs row 5", "foreground row 12".
inline std::string layerRowName(std::size_t index) {
  static const char* const kLayers[] = {"glyphs", "foreground", "background"};
  const std::size_t layer = index < 25 ? 0 : index < 51 ? 1 : 2;
  const std::size_t row = layer == 0 ? index + 1 : index - (layer == 1 ? 25 : 51);
  return row == 0 ? std::string("heading of the ") + kLayers[layer] + " layer"
                  : std::string(kLayers[layer]) + " row " + std::to_string(row);
}

// Checks `screen` against tests/golden/`name`.
inline void expectGoldenScreen(const Screen& screen, const std::string& name) {
  const std::filesystem::path file = std::filesystem::path(TALLYX_GOLDEN_DIR) / name;
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "no golden screen " << file;
  std::string comment;
  std::getline(in, comment);
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  const std::string actual = goldenLayers(screen);
  if (actual == expected) return;

  const std::filesystem::path drawnFile = std::filesystem::path(TALLYX_GOLDEN_DRAWN_DIR) / name;
  std::filesystem::create_directories(drawnFile.parent_path());
  std::ofstream(drawnFile, std::ios::binary) << comment << "\n" << actual;
  const std::vector<std::string> want = linesOf(expected);
  const std::vector<std::string> got = linesOf(actual);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string golden = i < want.size() ? want[i] : "<none>";
    const std::string drawn = i < got.size() ? got[i] : "<none>";
    EXPECT_EQ(drawn, golden) << name << ", " << layerRowName(i);
  }
  ADD_FAILURE() << name << " differs; the screen as drawn is in " << drawnFile;
}

}  // namespace tallyx::testkit
