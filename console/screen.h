#pragma once
// The PC's 80 x 25 colour text screen as a grid of cells. Programs draw on it as they drew
// on the DOS console; a Display shows it on a real terminal, tests read its cells back.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyx {

// The sixteen PC text colours by number.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kWhite = 7,
  kGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kBrightWhite = 15,
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = kWhite;
  std::uint8_t bg = kBlack;  // 0 to 7: a background number counts modulo 8
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  Screen();

  // Foreground 0 to 15; the background counts modulo 8, as on the PC.
  void setColour(int foreground, int background);
  // Every cell blank in the current colours, the cursor at row 1, column 1.
  void clear();
  // Rows and columns count from 1; values outside the screen are brought inside it.
  void moveTo(int row, int column);
  // Each byte is put in a cell as the glyph it names, control bytes included. Writing past
  // column 80 goes on at the start of the next row; past row 25 the screen scrolls up.
  void write(std::string_view text);
  void lineEnd();

  // Convenience: move, then write.
  void writeAt(int row, int column, std::string_view text);

  const Cell& cell(int row, int column) const;
  // The characters of `length` cells from (row, column) on, as a text.
  std::string textAt(int row, int column, int length) const;

  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void newLine();
  void scrollUp();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;  // the last write filled column 80
  std::uint8_t foreground_ = kWhite;
  std::uint8_t background_ = kBlack;
};

// The lowest row that shows anything (a character or a background colour); 0 for a blank
// screen. The shell's prompt goes below it when a program ends.
int lastDrawnRow(const Screen& screen);

}  // namespace tallyx
