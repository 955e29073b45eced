/*
 * Works out what standard output can show and sends the drawn bytes there. The traits are asked
 * afresh at each call. Writing shares one flag, which the first error that is neither an
 * interruption nor a full output sets for good.
 */
#include "console/terminal_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/screen.h"
#include "console/terminal_guard.h"

namespace tallyx {
namespace {

bool gone = false;

}  // namespace

bool understandsEscapes(bool isTerminal, std::string_view termVariable) {
  return isTerminal && termVariable != "dumb";
}

bool screenFits(const TerminalTraits& traits) {
  if (traits.rows <= 0 || traits.columns <= 0) return true;
  return traits.rows >= Screen::kRows && traits.columns >= Screen::kColumns;
}

TerminalTraits standardOutputTraits() {
  TerminalTraits traits;
  const char* term = std::getenv("TERM");
  traits.escapes = understandsEscapes(isatty(STDOUT_FILENO) == 1, term ? term : "");
  winsize size{};
  // Without escapes, or when the call fails, rows and columns stay 0, which screenFits() accepts.
  if (traits.escapes && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    traits.rows = size.ws_row;
    traits.columns = size.ws_col;
  }
  return traits;
}

void writeToScreen(std::string_view bytes) {
  while (!gone && !bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking output is full: sleeping until it takes bytes again avoids a busy loop. A
      // poll cut short by a signal merely leads to another write.
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&output, 1, -1);
    } else {
      // No one reads the screen any more (EPIPE, EIO, a full or failing file): the run
      // itself is not the screen's, it goes on without it.
      gone = true;
      setLeaveSequence({});
    }
  }
}

bool screenGone() { return gone; }

}  // namespace tallyx
