#pragma once
// The sysop's terminal is given back as it was found, whichever way a program ends: the
// normal end, an interruption (SIGINT, SIGTERM, SIGHUP, SIGQUIT) or a fatal signal. Colours
// are reset, the cursor goes below what was drawn, and a terminal whose settings were
// changed gets them back with what was typed meanwhile dropped: keys pressed while a
// program draws must never reach the shell as a command.
//
// A stop (SIGTSTP) gives the terminal back in the same way before the program stops; when
// it goes on (SIGCONT) its settings are taken again and the screen is drawn afresh. A closed
// pipe or terminal (SIGPIPE) costs only the screen, see terminal_output.h. A file being
// replaced when a signal ends the program keeps its old contents, with no temporary file
// left beside it.

#include <cstddef>
#include <string_view>

namespace tallyx {

// Installs the signal handlers; the program then ends as the signal would have ended it.
void installTerminalRestore();

// Echo off while the program draws, when standard input is the terminal the program runs
// in (and it is in the foreground: a program started in the background leaves it alone).
void enterQuietMode();

// Standard input in raw mode (no echo, no line editing, no suspending): the keys of the
// setup utility arrive one by one, and Ctrl-C still ends the program without saving. Does
// nothing when standard input is no terminal.
void enterRawMode();

// The saved settings back, what was typed meanwhile dropped; safe to call more than once.
void restoreTerminal();

// What is sent to the terminal when a signal ends or stops the program: the colours reset
// and the cursor below what was drawn. The display keeps it up to date; at most
// kLongestLeaveSequence bytes.
inline constexpr std::size_t kLongestLeaveSequence = 32;
void setLeaveSequence(std::string_view bytes);

// Grows each time the terminal may show something other than what was drawn: its size
// changed (SIGWINCH) or the program went on after a stop (SIGCONT). Whoever draws compares it
// with the count it last saw.
unsigned terminalChanges();

}  // namespace tallyx
