// The console's side of the terminal guard: Ctrl-C, Ctrl-Break and the closing of the
// console window end the program as SIGINT, SIGQUIT and SIGHUP end it on Linux: at once,
// the console given back as it was found, nothing half-written (every file the programs
// replace is made whole beside the old one first).

#include <windows.h>

#include "console/terminal_guard.h"
#include "console/win32/console_state.h"
#include "platform/replacement.h"

namespace tallyx {
namespace {

// The status a console program ends with when Ctrl-C ends it, as Windows' own handler
// sets it; a batch file sees it in ERRORLEVEL.
constexpr UINT kInterruptedStatus = 0xC000013A;  // STATUS_CONTROL_C_EXIT

BOOL WINAPI onControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;  // logoff and shutdown reach services only
  }
  // Windows runs this on a thread of its own while the program's thread goes on; once the
  // console is given back, that thread draws nothing more (see ConsoleView), and it ends
  // with the process. Stopping it first would be surer, but wine then never ends the process.
  win32::restoreConsole();
  removeUnfinishedReplacement();  // the old file stays in place, whole
  if (const HANDLE output = win32::consoleOutput()) {
    DWORD written = 0;
    WriteConsoleW(output, L"\r\n", 2, &written, nullptr);
  }
  TerminateProcess(GetCurrentProcess(), kInterruptedStatus);
  return TRUE;
}

}  // namespace

void installTerminalRestore() {
  win32::rememberConsole();
  SetConsoleCtrlHandler(onControlEvent, TRUE);
}

// A console does not echo what is typed while a program draws: nothing to switch off.
void enterQuietMode() {}

void enterRawMode() { win32::enterKeyMode(); }

void restoreTerminal() { win32::restoreConsole(); }

// The console needs no sequence to be given back: its colours and cursor are set directly.
void setLeaveSequence(std::string_view) {}

// A console keeps its cells when its window is resized, and no program of ours is stopped
// and continued: what it shows never changes behind the program's back.
unsigned terminalChanges() { return 0; }

}  // namespace tallyx
