/*
 * Draws the screen model into the console window and leaves the prompt below it at the end. Every
 * present() that draws converts all 2000 cells and writes them in one call, at the window corner
 * noted the first time. finish() draws once more, gives the console back and places the cursor by
 * the lowest row any present() has seen. Nothing is drawn once finish() has run or the console has
 * been released, which may happen on another thread.
 */
#include "console/win32/display.h"

#include <algorithm>
#include <array>

#include "console/win32/console_state.h"
#include "platform/win32/wide_text.h"

namespace tallyx {

WORD consoleAttributes(const Cell& cell) {
  // Yellow (14) on blue (1) gives 14 | 1 << 4 = 30, or 0x1E.
  return static_cast<WORD>((cell.fg & 15) | ((cell.bg & 7) << 4));
}

ConsoleView::ConsoleView() : output_(win32::consoleOutput()) {}

void ConsoleView::present(const Screen& screen) {
  if (output_ == nullptr || finished_ || win32::consoleReleased()) return;
  if (!started_) {
    win32::rememberConsole();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info))
      origin_ = {info.srWindow.Left, info.srWindow.Top};
    started_ = true;
  }
  // The maximum is kept across calls: after a picture down to row 20, a later one ending at row 3
  // still leaves 20.
  lowestRow_ = std::max(lowestRow_, lastDrawnRow(screen));
  std::array<CHAR_INFO, Screen::kRows * Screen::kColumns> cells{};
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      // Rows lie one after another, counted from 0: row 2, column 1 is at index 80.
      CHAR_INFO& shown = cells[static_cast<std::size_t>((row - 1) * Screen::kColumns + column - 1)];
      shown.Char.UnicodeChar = win32::glyphOf(cell.ch);
      shown.Attributes = consoleAttributes(cell);
    }
  }
  SMALL_RECT region{origin_.X, origin_.Y, static_cast<SHORT>(origin_.X + Screen::kColumns - 1),
                    static_cast<SHORT>(origin_.Y + Screen::kRows - 1)};
  WriteConsoleOutputW(output_, cells.data(), COORD{Screen::kColumns, Screen::kRows}, COORD{0, 0},
                      &region);
  const int column = screen.column() > Screen::kColumns ? Screen::kColumns : screen.column();
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(origin_.X + column - 1),
                                          static_cast<SHORT>(origin_.Y + screen.row() - 1)});
}

bool ConsoleView::tooSmall() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output_ == nullptr || !GetConsoleScreenBufferInfo(output_, &info)) return false;
  // The window's edges are inclusive, hence the 1 added: Left 0 and Right 79 make 80 columns.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return columns < Screen::kColumns || rows < Screen::kRows;
}

void ConsoleView::finish(const Screen& screen) {
  if (output_ == nullptr || finished_ || win32::consoleReleased()) return;
  // Has to come before the flag is set and the console restored, since present() does nothing
  // after either.
  present(screen);
  finished_ = true;
  // The command prompt comes back below what was drawn, in the console's own colours.
  win32::restoreConsole();
  const int below = lowestRow_;
  // Rows count from 1 here but from 0 in the console, so the number itself is the offset of the
  // next row: 3 leads to the fourth. With row 25 drawn on, no row of the picture is left, so a
  // line end is written from the last one.
  if (below >= Screen::kRows) {
    SetConsoleCursorPosition(output_,
                             COORD{origin_.X, static_cast<SHORT>(origin_.Y + Screen::kRows - 1)});
    DWORD written = 0;
    WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);  // the console scrolls at its last row
  } else {
    SetConsoleCursorPosition(output_, COORD{origin_.X, static_cast<SHORT>(origin_.Y + below)});
  }
}

}  // namespace tallyx
