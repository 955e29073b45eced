#include "console/screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "console/posix/display.h"
#include "console/terminal_guard.h"
#include "console/terminal_output.h"
#include "tests/support/virtual_terminal.h"

namespace tallyx {
namespace {

TEST(Screen, ClearsInTheCurrentColoursWithBackgroundModuloEight) {
  Screen screen;
  screen.setColour(kBrightWhite, 12);
  screen.clear();
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', kBrightWhite, kRed}));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, WritesEveryByteAsAGlyph) {
  Screen screen;
  screen.writeAt(3, 5, std::string("\x1b[2J\0\r\n\x07", 8));
  EXPECT_EQ(screen.textAt(3, 5, 8), std::string("\x1b[2J\0\r\n\x07", 8));
  EXPECT_EQ(screen.column(), 13);
  EXPECT_EQ(screen.row(), 3);
}

TEST(Screen, WrapsAfterColumnEightyOnlyWhenMoreFollows) {
  Screen screen;
  screen.writeAt(1, 1, std::string(80, 'a'));
  screen.lineEnd();
  screen.write("b");
  EXPECT_EQ(screen.cell(2, 1).ch, 'b');  // the line end after 80 characters takes no extra row

  screen.writeAt(4, 79, "xyz");
  EXPECT_EQ(screen.cell(4, 80).ch, 'y');
  EXPECT_EQ(screen.cell(5, 1).ch, 'z');
}

TEST(Screen, ScrollsUpPastTheLastRow) {
  Screen screen;
  screen.writeAt(1, 1, "first");
  screen.writeAt(25, 1, "last");
  screen.setColour(kYellow, kBlue);
  screen.lineEnd();
  screen.write("new");
  EXPECT_EQ(screen.textAt(24, 1, 4), "last");
  EXPECT_EQ(screen.textAt(25, 1, 3), "new");
  EXPECT_EQ(screen.textAt(1, 1, 5), "     ");
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', kYellow, kBlue}));

  screen.writeAt(25, 80, "!");  // the last cell alone does not scroll
  EXPECT_EQ(screen.textAt(25, 1, 3), "new");
}

TEST(TerminalView, MapsPcColoursOnTheSixteenTerminalColours) {
  const int expectedForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(sgrForeground(c), expectedForeground[c]) << c;
  EXPECT_EQ(sgrBackground(12), 41);  // 12 counts as 4, red
  EXPECT_EQ(sgrBackground(0), 40);
}

TEST(TerminalView, ReplayedOutputShowsEveryCellOfTheScreen) {
  Screen screen;
  screen.setColour(kGreen, kBlack);
  screen.clear();
  screen.setColour(kYellow, 12);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  screen.writeAt(3, 1, all);
  screen.setColour(kBrightWhite, kBlack);
  screen.writeAt(1, 70, "21:05:09");

  std::string sent;
  TerminalView view([&](std::string_view bytes) { sent += bytes; });
  view.present(screen);
  testkit::VirtualTerminal terminal;
  terminal.feed(sent);

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = screen.cell(row, column);
      const std::uint8_t shown = cell.ch == 0 ? ' ' : cell.ch;  // byte 0 shows as a blank
      ASSERT_EQ(terminal.byteAt(row, column), shown) << row << "," << column;
      ASSERT_EQ(terminal.cell(row, column).fg, sgrForeground(cell.fg)) << row << "," << column;
      ASSERT_EQ(terminal.cell(row, column).bg, sgrBackground(cell.bg)) << row << "," << column;
    }
  }
  EXPECT_EQ(terminal.cell(3, 28).fg, 93);  // yellow on red
  EXPECT_EQ(terminal.cell(3, 28).bg, 41);
}

TEST(TerminalView, SendsOnlyTheCellsThatChanged) {
  Screen screen;
  std::string sent;
  TerminalView view([&](std::string_view bytes) { sent += bytes; });
  view.present(screen);
  testkit::VirtualTerminal terminal;
  terminal.feed(sent);

  sent.clear();
  view.present(screen);
  EXPECT_EQ(sent, "");

  screen.setColour(kBrightWhite, kBlack);
  screen.writeAt(1, 70, "21:05:10");
  view.present(screen);
  terminal.feed(sent);
  sent.clear();
  screen.writeAt(1, 70, "21:05:11");
  view.present(screen);
  EXPECT_EQ(sent, "\x1b[1;77H1");  // one cell, colours already in force
  terminal.feed(sent);
  EXPECT_EQ(terminal.byteAt(1, 75), ':');
  EXPECT_EQ(terminal.byteAt(1, 77), '1');
}

// For a slow link: a short unchanged stretch is sent again rather than jumped over, and a
// colour switch names only the colour that changed.
TEST(TerminalView, KeepsItsTrafficSmall) {
  Screen screen;
  screen.setColour(kWhite, kBlack);
  screen.writeAt(1, 1, "abcdef");
  std::string sent;
  TerminalView view([&](std::string_view bytes) { sent += bytes; });
  view.present(screen);
  testkit::VirtualTerminal terminal;
  terminal.feed(sent);
  const struct {
    int column;
    int colour;
    const char* text;
    const char* expected;
  } steps[] = {
      {1, kWhite, "X", ""},                             // the cursor is moved there below
      {3, kWhite, "Z", "\x1b[1HXbZ"},                    // "b" again: 1 byte, a jump 6
      {5, kYellow, "E", "d\x1b[93mE"},                   // "d" again, then the foreground alone
      {30, kYellow, "far", "\x1b[1;30Hfar"},              // too far to send again
  };
  for (const auto& step : steps) {
    screen.setColour(step.colour, kBlack);
    screen.writeAt(1, step.column, step.text);
    if (*step.expected == '\0') continue;
    sent.clear();
    view.present(screen);
    EXPECT_EQ(sent, step.expected) << step.text;
    terminal.feed(sent);
  }
  EXPECT_EQ(terminal.byteAt(1, 2), 'b');
  EXPECT_EQ(terminal.byteAt(1, 3), 'Z');
  EXPECT_EQ(terminal.cell(1, 5).fg, 93);
  EXPECT_EQ(terminal.byteAt(1, 32), 'r');
}

TEST(TerminalView, FinishResetsAttributesAndLeavesTheCursorBelowTheScreen) {
  Screen screen;
  screen.writeAt(1, 1, "Tallyx For Wildcat!");
  screen.writeAt(3, 1, "more");
  std::string sent;
  TerminalView view([&](std::string_view bytes) { sent += bytes; });
  view.finish(screen);
  testkit::VirtualTerminal terminal;
  terminal.feed(sent);
  EXPECT_EQ(terminal.row(), 4);
  EXPECT_EQ(terminal.column(), 1);
  EXPECT_EQ(terminal.fg(), 37);
  EXPECT_EQ(terminal.bg(), 40);
  EXPECT_TRUE(sent.ends_with("\x1b[0m\x1b[4H"));  // row 4, column 1
  EXPECT_EQ(sent.find("\x1b[?1049"), std::string::npos);  // no alternate screen
}

// A view on a terminal of the given traits, everything it sends collected.
struct ViewRig {
  TerminalTraits traits;
  int probes = 0;
  std::string sent;
  TerminalView view{[this](std::string_view bytes) { sent += bytes; },
                    [this] {
                      ++probes;
                      return traits;
                    }};
  std::string take() { return std::exchange(sent, {}); }
};

Screen helpScreen() {
  Screen screen;
  screen.writeAt(1, 1, "Tallyx For Wildcat! Versions 2.xx AND 3.xx.");
  screen.setColour(kYellow, kRed);
  screen.writeAt(3, 5,
                 "\x10"
                 "arrow   ");  // a trailing stretch of blanks, a CP437 glyph
  return screen;
}

TEST(TerminalRules, SequencesOnlyForATerminalThatIsNotDumb) {
  struct Case {
    bool isTerminal;
    const char* term;
    bool escapes;
  };
  for (const Case& c : {Case{true, "xterm", true}, Case{true, "", true}, Case{true, "dumb", false},
                        Case{false, "xterm", false}, Case{false, "dumb", false}}) {
    EXPECT_EQ(understandsEscapes(c.isTerminal, c.term), c.escapes) << c.isTerminal << " " << c.term;
  }
}

TEST(TerminalRules, TheScreenFitsFromEightyByTwentyFive) {
  struct Case {
    int rows;
    int columns;
    bool fits;
  };
  for (const Case& c :
       {Case{25, 80, true}, Case{50, 132, true}, Case{24, 80, false}, Case{25, 79, false},
        Case{10, 40, false}, Case{0, 0, true} /* a terminal that does not tell */}) {
    EXPECT_EQ(screenFits(TerminalTraits{true, c.rows, c.columns}), c.fits)
        << c.rows << "x" << c.columns;
  }
}

// A file, a pipe or a dumb terminal: nothing while the program runs, then the last screen as
// text, without a single escape sequence.
TEST(TerminalView, WithoutSequencesWritesTheLastScreenAsPlainText) {
  ViewRig rig;
  rig.traits.escapes = false;
  Screen screen = helpScreen();
  rig.view.present(screen);
  EXPECT_EQ(rig.take(), "");
  rig.view.finish(screen);
  EXPECT_EQ(rig.take(), "Tallyx For Wildcat! Versions 2.xx AND 3.xx.\n\n    \u25BAarrow\n");
  EXPECT_FALSE(rig.view.tooSmall());
}

TEST(TerminalView, TooSmallATerminalGetsNoScreenUntilItHasGrown) {
  ViewRig rig;
  rig.traits = {true, 24, 80};
  installTerminalRestore();  // SIGWINCH counted
  Screen screen = helpScreen();
  rig.view.present(screen);
  EXPECT_EQ(rig.take(), "");
  EXPECT_TRUE(rig.view.tooSmall());

  rig.traits = {true, 25, 80};
  raise(SIGWINCH);
  rig.view.present(screen);
  const std::string drawn = rig.take();
  EXPECT_TRUE(drawn.starts_with("\x1b[0m\x1b[H\x1b[2J")) << drawn;  // from a cleared terminal
  testkit::VirtualTerminal terminal;
  terminal.feed(drawn);
  EXPECT_EQ(terminal.byteAt(1, 1), 'T');
  EXPECT_EQ(terminal.byteAt(3, 5), 0x10);
  EXPECT_FALSE(rig.view.tooSmall());

  rig.traits = {true, 10, 40};
  raise(SIGWINCH);
  screen.writeAt(5, 1, "more");
  rig.view.present(screen);
  EXPECT_EQ(rig.take(), "");
  rig.view.finish(screen);
  EXPECT_EQ(rig.take(), "Tallyx For Wildcat! Versions 2.xx AND 3.xx.\n\n    \u25BAarrow\n\nmore\n");
  EXPECT_TRUE(rig.view.tooSmall());
}

// After a resize or a stop the terminal may show anything: every cell is sent again.
TEST(TerminalView, ATerminalThatChangedGetsTheWholeScreen) {
  ViewRig rig;
  installTerminalRestore();
  Screen screen = helpScreen();
  rig.view.present(screen);
  const std::string first = rig.take();
  rig.view.present(screen);
  EXPECT_EQ(rig.take(), "");
  const int probes = rig.probes;
  raise(SIGWINCH);
  rig.view.present(screen);
  EXPECT_EQ(rig.probes, probes + 1);  // the size asked again
  EXPECT_EQ(rig.take(), first);
}

// A screen switch or Ctrl-L: whatever another program wrote on the terminal is drawn over.
TEST(TerminalView, RepaintSendsEveryCellAgain) {
  ViewRig rig;
  Screen screen = helpScreen();
  rig.view.present(screen);
  testkit::VirtualTerminal terminal;
  terminal.feed(rig.take());
  terminal.feed("\x1b[3;1Hbroadcast message");
  rig.view.repaint();
  rig.view.present(screen);
  terminal.feed(rig.take());
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(terminal.byteAt(3, column), screen.cell(3, column).ch) << column;
  }
}

// The shell's prompt goes below the lowest row the program drew on, even when the last screen
// is shorter (TLYX-SET's thanks on row 12 after screens down to row 22).
TEST(TerminalView, FinishLeavesTheCursorBelowTheLowestRowDrawn) {
  ViewRig rig;
  Screen screen;
  screen.writeAt(22, 34, "ESC");
  rig.view.present(screen);
  screen.clear();
  screen.writeAt(12, 27, "Thank You For Using Tallyx");
  rig.view.finish(screen);
  EXPECT_TRUE(rig.sent.ends_with("\x1b[0m\x1b[23H")) << rig.sent;
  testkit::VirtualTerminal terminal;
  terminal.feed(rig.take());
  EXPECT_EQ(terminal.row(), 23);
  EXPECT_EQ(terminal.column(), 1);
  EXPECT_EQ(terminal.fg(), 37);
}

// A reader that has gone away costs the screen, not the run: no SIGPIPE, and nothing more is
// tried once a write has failed.
TEST(TerminalOutput, AClosedPipeEndsTheScreenNotTheProgram) {
  EXPECT_EXIT(
      {
        int ends[2];
        if (::pipe(ends) != 0) _exit(2);
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
        installTerminalRestore();
        const bool before = screenGone();
        writeToScreen("the screen");
        writeToScreen("and more");
        _exit(!before && screenGone() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tallyx
