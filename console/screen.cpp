#include "console/screen.h"

#include <algorithm>

namespace tallyx {
namespace {

// Where a row or column, counted from 1, lies in the table of cells.
std::size_t placeOf(int fromOne) { return static_cast<std::size_t>(fromOne - 1); }

}  // namespace

Screen::Screen() { clear(); }

void Screen::setColour(int foreground, int background) {
  foreground_ = static_cast<std::uint8_t>(foreground & 15);
  background_ = static_cast<std::uint8_t>(background & 7);
}

void Screen::clear() {
  for (auto& line : cells_) line.fill(Cell{' ', foreground_, background_});
  moveTo(1, 1);
}

void Screen::moveTo(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  wrapPending_ = false;
}

void Screen::write(std::string_view text) {
  for (char c : text) {
    if (wrapPending_) newLine();
    cells_[placeOf(row_)][placeOf(column_)] =
        Cell{static_cast<std::uint8_t>(c), foreground_, background_};
    if (column_ == kColumns) {
      // Like the PC, the next character, not this one, moves to the next row; so a text of
      // exactly 80 characters followed by a line end takes one row, not two.
      wrapPending_ = true;
    } else {
      ++column_;
    }
  }
}

void Screen::lineEnd() { newLine(); }

void Screen::writeAt(int row, int column, std::string_view text) {
  moveTo(row, column);
  write(text);
}

void Screen::newLine() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ == kRows) {
    scrollUp();
  } else {
    ++row_;
  }
}

void Screen::scrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', foreground_, background_});
}

const Cell& Screen::cell(int row, int column) const {
  return cells_[placeOf(std::clamp(row, 1, kRows))][placeOf(std::clamp(column, 1, kColumns))];
}

std::string Screen::textAt(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text += static_cast<char>(cell(row, c).ch);
  }
  return text;
}

int lastDrawnRow(const Screen& screen) {
  for (int row = Screen::kRows; row > 0; --row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      if (cell.ch != ' ' || cell.bg != kBlack) return row;
    }
  }
  return 0;
}

}  // namespace tallyx
