#include "console/posix/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/terminal_guard.h"

namespace tallyx {

TerminalKeyboard::TerminalKeyboard(int fd, std::chrono::milliseconds sequencePause)
    : fd_(fd), sequencePause_(sequencePause), changesSeen_(terminalChanges()) {}

Key TerminalKeyboard::read() {
  for (;;) {
    if (const auto key = decoder_.take()) return *key;
    if (ended_) throw InputEnded();
    if (decoder_.pending() && !moreWithinPause()) {
      decoder_.expire();
      continue;
    }
    readBytes();
  }
}

bool TerminalKeyboard::moreWithinPause() {
  pollfd input{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&input, 1, static_cast<int>(sequencePause_.count()));
  } while (ready < 0 && errno == EINTR);
  // A failing poll leaves it to read() to tell what is wrong with the input.
  return ready != 0;
}

bool TerminalKeyboard::waitForInput() {
  pollfd input{fd_, POLLIN, 0};
  if (::poll(&input, 1, -1) >= 0 || errno != EINTR) return true;  // read() tells what came
  // Resized, or back from a stop: the screen is drawn afresh while the key is awaited.
  if (terminalChanges() != changesSeen_ && !decoder_.pending()) {
    changesSeen_ = terminalChanges();
    decoder_.feed(kRepaintCharacter);
  }
  return false;
}

void TerminalKeyboard::readBytes() {
  if (!waitForInput()) return;
  unsigned char bytes[64];
  const ssize_t n = ::read(fd_, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    // The end of a file or pipe, or a terminal that has hung up (EIO): what is pending is
    // all there will be.
    ended_ = true;
    decoder_.expire();
    return;
  }
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i]);
}

}  // namespace tallyx
