#pragma once
// The screen model on a real terminal: ECMA-48 cursor and colour sequences, CP437 as UTF-8.
// Only cells that changed since the last present() are sent, unless the terminal may show
// something else (a switch of screens, Ctrl-L, a new size, a stop and go on). Text from a log
// can never reach the terminal as a control byte: every cell is sent as the glyph of its byte.
//
// Where no sequences are understood (a file, a pipe, TERM=dumb) nothing is drawn while the
// program runs, and the last screen is written as plain text when it ends. A terminal smaller
// than 80 x 25 is treated alike until it has grown.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/terminal_output.h"

namespace tallyx {

class TerminalView : public Display {
 public:
  using Sink = std::function<void(std::string_view)>;
  using Probe = std::function<TerminalTraits()>;

  // Output goes to standard output, whose traits are asked again whenever the terminal has
  // changed.
  TerminalView();
  // Output goes to `sink`, a terminal of the traits `probe` tells; by default one that
  // understands sequences and does not tell its size.
  explicit TerminalView(Sink sink, Probe probe = {});

  void present(const Screen& screen) override;
  void finish(const Screen& screen) override;
  void repaint() override;
  bool tooSmall() override;

  // The sequences that make the terminal show `screen`, given what it shows now; exposed
  // so that tests can replay them.
  std::string render(const Screen& screen);

 private:
  void moveCursor(std::string& out, int row, int column);
  void skipOrResend(std::string& out, const Screen& screen, int row, int column);
  void selectColours(std::string& out, const Cell& cell);
  // Whether the screen is drawn now: sequences understood and the terminal large enough.
  bool drawing();
  void publishLeaveSequence();

  Sink sink_;
  Probe probe_;
  std::optional<TerminalTraits> traits_;  // asked on first use, when descriptors are in place
  unsigned changesSeen_ = 0;
  int lowestRow_ = 0;            // the lowest row drawn on so far
  std::optional<Screen> shown_;  // what the terminal shows; empty before the first present()
  int cursorRow_ = 0;             // where the terminal's cursor is; 0 when unknown
  int cursorColumn_ = 0;
  int fg_ = -1;                   // the terminal's current colours; -1 when unknown
  int bg_ = -1;
  bool finished_ = false;
};

// ECMA-48 SGR parameters of a PC colour.
int sgrForeground(int pcColour);
int sgrBackground(int pcColour);

// The screen as lines of text, up to the last row that holds any, trailing blanks left out.
std::string plainText(const Screen& screen);

}  // namespace tallyx
