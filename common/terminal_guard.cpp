#include "common/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

namespace tallyx {
namespace {

// Written from signal handlers: plain globals and async-signal-safe calls only.
termios savedSettings{};
volatile sig_atomic_t haveSavedSettings = 0;

void restoreSettings() {
  if (haveSavedSettings) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
}

void onSignal(int signal) {
  restoreSettings();
  static const char reset[] = "\x1b[0m\r\n";
  [[maybe_unused]] ssize_t ignored = ::write(STDOUT_FILENO, reset, sizeof reset - 1);
  // End as the signal would have ended the program, exit status included.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void installTerminalRestore() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    // A signal the program was started with ignored stays ignored: `nohup TALLYX ...`
    // must go on counting after the sysop has logged out.
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

void enterRawMode() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
  haveSavedSettings = 1;
  termios raw = savedSettings;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // Ctrl-C still interrupts: the sysop's way out without saving, as Ctrl-Break was on the PC.
  // Ctrl-Z would stop the program with the terminal still raw, so it is switched off.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
}

void restoreTerminal() { restoreSettings(); }

}  // namespace tallyx
