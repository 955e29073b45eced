#pragma once
// The console the program was started in, remembered as it was found (its colours, its
// cursor, its input mode) so that every way out can give it back: the normal end, a file
// error, Ctrl-C, Ctrl-Break and the closing of the window. Plain globals only, since the
// restore also runs on the thread Windows starts for a console control event.

#include <windows.h>

namespace tallyx::win32 {

// The console's handles; nullptr when standard output or input is no console (a batch
// that redirects them to NUL or a file).
HANDLE consoleOutput();
HANDLE consoleInput();

// Takes note of the console's state; only the first call counts.
void rememberConsole();

// Keys one at a time, no echo; Ctrl-C and Ctrl-Break still reach the control handler.
void enterKeyMode();

// The remembered state back; safe to call more than once. From then on the screen is
// the console's again: nothing more is drawn on it.
void restoreConsole();
bool consoleReleased();

}  // namespace tallyx::win32
