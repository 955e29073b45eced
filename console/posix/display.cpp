#include "console/posix/display.h"

#include <algorithm>
#include <initializer_list>

#include "common/cp437.h"
#include "console/terminal_guard.h"

namespace tallyx {
namespace {

// PC colour numbers are blue-green-red ordered; ANSI's are red-green-blue.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Sequences understood, size untold: what a terminal given by a test is.
TerminalTraits anyTerminal() { return TerminalTraits{}; }

}  // namespace

int sgrForeground(int pcColour) {
  const int c = pcColour & 15;
  return (c < 8 ? 30 : 90) + kAnsiOfPc[c & 7];
}

int sgrBackground(int pcColour) { return 40 + kAnsiOfPc[pcColour & 7]; }

TerminalView::TerminalView() : sink_(writeToScreen), probe_(standardOutputTraits) {}

TerminalView::TerminalView(Sink sink, Probe probe)
    : sink_(std::move(sink)), probe_(probe ? std::move(probe) : Probe(anyTerminal)) {}

std::string plainText(const Screen& screen) {
  int last = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (screen.textAt(row, 1, Screen::kColumns).find_first_not_of(' ') != std::string::npos)
      last = row;
  }
  std::string out;
  for (int row = 1; row <= last; ++row) {
    const std::string text = screen.textAt(row, 1, Screen::kColumns);
    const std::size_t end = text.find_last_not_of(' ');
    for (std::size_t i = 0; end != std::string::npos && i <= end; ++i) {
      out += cp437Glyph(static_cast<std::uint8_t>(text[i]));
    }
    out += '\n';
  }
  return out;
}

// One control sequence: CSI, the numbers separated by ";", the final byte.
static void appendSequence(std::string& out, std::initializer_list<int> numbers, char final) {
  out += "\x1b[";
  const char* separator = "";
  for (int number : numbers) {
    out += separator;
    out += std::to_string(number);
    separator = ";";
  }
  out += final;
}

void TerminalView::moveCursor(std::string& out, int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  // The column is 1 when the sequence names none.
  if (column == 1) {
    appendSequence(out, {row}, 'H');
  } else {
    appendSequence(out, {row, column}, 'H');
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalView::selectColours(std::string& out, const Cell& cell) {
  if (cell.fg == fg_ && cell.bg == bg_) return;
  const int foreground = sgrForeground(cell.fg);
  const int background = sgrBackground(cell.bg);
  if (fg_ < 0 || bg_ < 0) {
    appendSequence(out, {0, foreground, background}, 'm');
  } else if (cell.bg == bg_) {  // only what changed
    appendSequence(out, {foreground}, 'm');
  } else if (cell.fg == fg_) {
    appendSequence(out, {background}, 'm');
  } else {
    appendSequence(out, {foreground, background}, 'm');
  }
  fg_ = cell.fg;
  bg_ = cell.bg;
}

// A short stretch of unchanged cells in the colours already in force is cheaper to send
// again than to jump over: on a slow link every byte counts.
void TerminalView::skipOrResend(std::string& out, const Screen& screen, int row, int column) {
  if (!shown_ || row != cursorRow_ || cursorColumn_ < 1 || cursorColumn_ >= column) return;
  const std::size_t jump = 4 + std::to_string(row).size() + std::to_string(column).size();
  std::string again;
  for (int c = cursorColumn_; c < column; ++c) {
    const Cell& unchanged = screen.cell(row, c);
    if (unchanged.fg != fg_ || unchanged.bg != bg_) return;
    again += cp437Glyph(unchanged.ch);
    if (again.size() >= jump) return;
  }
  out += again;
  cursorColumn_ = column;
}

std::string TerminalView::render(const Screen& screen) {
  std::string out;
  if (!shown_) {
    // Nothing is known of the terminal: start from a cleared one and send every cell.
    out += "\x1b[0m\x1b[H\x1b[2J";
    cursorRow_ = cursorColumn_ = 1;
    fg_ = bg_ = -1;
  }
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      if (shown_ && shown_->cell(row, column) == cell) continue;
      skipOrResend(out, screen, row, column);
      moveCursor(out, row, column);
      selectColours(out, cell);
      out += cp437Glyph(cell.ch);
      // After the last column the terminal's cursor position is its own affair.
      cursorColumn_ = column == Screen::kColumns ? 0 : column + 1;
    }
  }
  shown_ = screen;
  lowestRow_ = std::max(lowestRow_, lastDrawnRow(screen));
  moveCursor(out, screen.row(), screen.column());
  return out;
}

bool TerminalView::drawing() {
  const unsigned changes = terminalChanges();
  if (!traits_) {
    traits_ = probe_();
    changesSeen_ = changes;
    setLeaveSequence(traits_->escapes ? "\x1b[0m" : "");
  } else if (changes != changesSeen_) {
    // Resized, or back from a stop: what the terminal shows is not known any more.
    traits_ = probe_();
    changesSeen_ = changes;
    repaint();
  }
  return traits_->escapes && screenFits(*traits_);
}

// The colours reset and the cursor at the start of the row below the lowest one drawn, where
// the shell's prompt goes.
static std::string leaveSequence(int lowestRow) {
  std::string out = "\x1b[0m";
  if (lowestRow >= Screen::kRows) {
    appendSequence(out, {Screen::kRows}, 'H');
    out += "\r\n";  // the terminal scrolls if it has no row below the screen
  } else {
    appendSequence(out, {lowestRow + 1}, 'H');
  }
  return out;
}

void TerminalView::publishLeaveSequence() { setLeaveSequence(leaveSequence(lowestRow_)); }

void TerminalView::present(const Screen& screen) {
  if (finished_ || !drawing()) return;
  const std::string out = render(screen);
  // Published first: a signal in the middle of the write still leaves the cursor below every
  // row this write may have drawn.
  publishLeaveSequence();
  if (!out.empty()) sink_(out);
}

void TerminalView::finish(const Screen& screen) {
  if (finished_) return;
  finished_ = true;
  if (!drawing()) {
    sink_(plainText(screen));
    setLeaveSequence({});
    return;
  }
  std::string out = render(screen);
  out += leaveSequence(lowestRow_);
  cursorRow_ = cursorColumn_ = 0;
  sink_(out);
  setLeaveSequence({});
}

void TerminalView::repaint() { shown_.reset(); }

bool TerminalView::tooSmall() {
  drawing();
  return traits_->escapes && !screenFits(*traits_);
}

}  // namespace tallyx
