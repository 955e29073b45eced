#pragma once
// The keyboard of a Windows console: key events from ReadConsoleInput, which carry the
// PC's scan codes, so Escape, the function keys and the arrows need no timing. When
// standard input is no console (a pipe or a file), its bytes are taken as typed keys, as
// on Linux.

#include <windows.h>

#include <deque>

#include "console/key_decoder.h"
#include "console/keyboard.h"

namespace tallyx {

class ConsoleKeyboard : public Keyboard {
 public:
  ConsoleKeyboard();

  // Throws InputEnded when the console or the input has gone.
  Key read() override;

 private:
  void readConsoleEvent();
  void readBytes();

  HANDLE console_;  // nullptr: standard input is no console
  std::deque<Key> keys_;
  KeyDecoder decoder_;
  bool ended_ = false;
};

}  // namespace tallyx
