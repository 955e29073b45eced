#pragma once
// The sysop's terminal is given back as it was found, whichever way a program ends: the
// normal end, an interruption (SIGINT, SIGTERM, SIGHUP, SIGQUIT) or a fatal signal. Colours
// are reset, and a terminal put in raw mode gets its saved settings back.

namespace tallyx {

// Installs the signal handlers; the program then ends as the signal would have ended it.
void installTerminalRestore();

// Standard input in raw mode (no echo, no line editing, no suspending): the keys of the
// setup utility arrive one by one, and Ctrl-C still ends the program without saving. Does
// nothing when standard input is no terminal.
void enterRawMode();

// The saved settings back and the colours reset; safe to call more than once.
void restoreTerminal();

}  // namespace tallyx
