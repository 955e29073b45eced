#pragma once
// The keyboard of the terminal the program runs in: the bytes of standard input (in raw
// mode when it is a terminal, see terminal_guard.h), decoded into keys. When standard input
// is a pipe or a file, its bytes are taken as typed keys in the same way.

#include <chrono>

#include "console/key_decoder.h"
#include "console/keyboard.h"

namespace tallyx {

class TerminalKeyboard : public Keyboard {
 public:
  // How long a terminal may take between the bytes of one key's sequence; a lone ESC that
  // waits longer than this is the Escape key.
  static constexpr std::chrono::milliseconds kSequencePause{100};

  explicit TerminalKeyboard(int fd = 0 /* standard input */, std::chrono::milliseconds sequencePause = kSequencePause);

  // Throws InputEnded at the end of the input, or when the terminal has gone away.
  Key read() override;

 private:
  // Whether a byte can be read within the sequence pause.
  bool moreWithinPause();
  // Waits for a byte; false when a signal came first (a changed terminal gives the
  // repaint key).
  bool waitForInput();
  void readBytes();

  int fd_;
  std::chrono::milliseconds sequencePause_;
  KeyDecoder decoder_;
  bool ended_ = false;
  unsigned changesSeen_ = 0;  // of terminalChanges()
};

}  // namespace tallyx
