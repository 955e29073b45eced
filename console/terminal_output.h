#pragma once
// Standard output as the programs' screen. A closed pipe (EPIPE) or a terminal that has hung
// up (EIO) costs only the screen: from then on nothing more is sent, and the run goes on to
// save what it counted.

#include <string_view>

namespace tallyx {

// What the output can show.
struct TerminalTraits {
  bool escapes = true;  // a terminal that understands cursor and colour sequences
  int rows = 0;         // its size; 0 when it does not tell
  int columns = 0;
};

// A file, a pipe, or a terminal that says it is dumb gets the screen as plain text.
bool understandsEscapes(bool isTerminal, std::string_view termVariable);

// Whether the PC's 80 x 25 screen can be drawn; a terminal that does not tell its size is
// taken at its word that it is a terminal.
bool screenFits(const TerminalTraits& traits);

// The traits of standard output as they are now (its size changes with the window).
TerminalTraits standardOutputTraits();

// The bytes to standard output, whole; nothing once the screen is gone.
void writeToScreen(std::string_view bytes);
bool screenGone();

}  // namespace tallyx
