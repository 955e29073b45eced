#include "console/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "platform/replacement.h"

namespace tallyx {
namespace {

// Written from signal handlers: plain globals and async-signal-safe calls only.
enum TerminalMode : int { kUntouched, kQuiet, kRaw };
termios savedSettings{};
volatile sig_atomic_t mode = kUntouched;
volatile sig_atomic_t changes = 0;

// Two buffers, so that a handler never reads one while it is being written.
struct LeaveSequence {
  char bytes[kLongestLeaveSequence];
  volatile sig_atomic_t size;
};
LeaveSequence leaveSequences[2] = {{{}, 0}, {{}, 0}};
volatile sig_atomic_t currentLeave = 0;

termios settingsFor(int wanted) {
  termios settings = savedSettings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  if (wanted != kRaw) return settings;
  settings.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // Ctrl-C still interrupts: the sysop's way out without saving, as Ctrl-Break was on the PC.
  // Ctrl-Z is no key of the PC's; a stop sent from outside is handled below.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | IEXTEN);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  settings.c_cc[VSUSP] = _POSIX_VDISABLE;
  return settings;
}

// A program in the background that set the terminal would be stopped for it (SIGTTOU); the
// terminal is then the shell's, which has its own settings in place.
bool inForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void applyMode(int when) {
  if (mode == kUntouched || !inForeground()) return;
  const termios settings = settingsFor(mode);
  tcsetattr(STDIN_FILENO, when, &settings);
}

// Flushing drops what was typed while the program ran: it must not run as a command.
void restoreSettings() {
  if (mode != kUntouched && inForeground()) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
}

void writeLeaveSequence() {
  const LeaveSequence& leave = leaveSequences[currentLeave];
  if (leave.size == 0) return;
  [[maybe_unused]] const ssize_t ignored =
      ::write(STDOUT_FILENO, leave.bytes, static_cast<std::size_t>(leave.size));
}

void onSignal(int signal) {
  removeUnfinishedReplacement();  // the old file stays in place, whole
  restoreSettings();
  writeLeaveSequence();
  // End as the signal would have ended the program, exit status included.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void onStop(int) {
  const int errnoBefore = errno;
  restoreSettings();
  writeLeaveSequence();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the stop happens here; SIGCONT goes on below
  struct sigaction again {};
  again.sa_handler = onStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  errno = errnoBefore;
}

void onContinue(int) {
  const int errnoBefore = errno;
  applyMode(TCSANOW);
  changes = changes + 1;
  errno = errnoBefore;
}

void onResize(int) { changes = changes + 1; }

bool startedIgnored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// A key awaited is interrupted all the same: poll() is never restarted.
void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void enterMode(int wanted) {
  if (!isatty(STDIN_FILENO) || !inForeground()) return;
  if (mode == kUntouched && tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
  mode = wanted;
  applyMode(TCSAFLUSH);
}

}  // namespace

void installTerminalRestore() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    // A signal the program was started with ignored stays ignored: `nohup TALLYX ...`
    // must go on counting after the sysop has logged out.
    if (startedIgnored(signal)) continue;
    handle(signal, onSignal, static_cast<int>(SA_RESETHAND));
  }
  // A reader that has gone away is found out by the failing write instead.
  ::signal(SIGPIPE, SIG_IGN);
  if (!startedIgnored(SIGTSTP)) handle(SIGTSTP, onStop, SA_RESTART);
  handle(SIGCONT, onContinue, SA_RESTART);
  handle(SIGWINCH, onResize, SA_RESTART);
}

void enterQuietMode() {
  if (mode == kUntouched) enterMode(kQuiet);
}

void enterRawMode() { enterMode(kRaw); }

void restoreTerminal() {
  restoreSettings();
  mode = kUntouched;
}

void setLeaveSequence(std::string_view bytes) {
  const int next = 1 - currentLeave;
  LeaveSequence& leave = leaveSequences[next];
  leave.size = 0;
  const std::size_t size = std::min(bytes.size(), kLongestLeaveSequence);
  std::copy_n(bytes.begin(), size, leave.bytes);
  leave.size = static_cast<sig_atomic_t>(size);
  currentLeave = next;
}

unsigned terminalChanges() { return static_cast<unsigned>(changes); }

}  // namespace tallyx
