#pragma once
// The screen model on a real terminal: ECMA-48 cursor and colour sequences, CP437 as UTF-8.
// Only cells that changed since the last present() are sent. Text from a log can never
// reach the terminal as a control byte: every cell is sent as the glyph of its byte.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/display.h"

namespace tallyx {

class TerminalView : public Display {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Output goes to `sink`; by default to standard output.
  explicit TerminalView(Sink sink = {});

  void present(const Screen& screen) override;
  void finish(const Screen& screen) override;

  // The sequences that make the terminal show `screen`, given what it shows now; exposed
  // so that tests can replay them.
  std::string render(const Screen& screen);

 private:
  void moveCursor(std::string& out, int row, int column);
  void skipOrResend(std::string& out, const Screen& screen, int row, int column);
  void selectColours(std::string& out, const Cell& cell);

  Sink sink_;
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

}  // namespace tallyx
