#pragma once
// The screen model in a Windows console: the 80 x 25 cells written through the console's
// own cell call with the PC's attribute bytes and the CP437 glyphs, so that the picture is
// the PC's on any console. The cells are drawn over the console's visible window as it
// stood at the first present(). When standard output is no console (redirected to NUL or
// to a file by a batch), nothing is shown and nothing is written there.

#include <windows.h>

#include "console/display.h"

namespace tallyx {

class ConsoleView : public Display {
 public:
  ConsoleView();

  void present(const Screen& screen) override;
  void finish(const Screen& screen) override;
  // The console's window shows fewer than 80 columns or 25 rows.
  bool tooSmall() override;

 private:
  HANDLE output_;
  COORD origin_{0, 0};
  int lowestRow_ = 0;  // the lowest row drawn on at any present(): the prompt goes below it
  bool started_ = false;
  bool finished_ = false;
};

// The console attribute byte of a cell: foreground in the low four bits, background in
// the next three, as in the PC's video memory.
WORD consoleAttributes(const Cell& cell);

}  // namespace tallyx
