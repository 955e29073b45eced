#pragma once
// Turns the bytes a terminal sends for the keys pressed into the PC's keys. Terminals send
// plain characters as themselves and the other keys as escape sequences, which differ
// between xterm, VT220, rxvt, the Linux console and tmux, and between normal and
// application cursor mode; all of them are understood here, modifier parameters ignored.
//
// A lone ESC is the Escape key only when nothing follows it soon; the decoder cannot know
// the time, so whoever feeds it calls expire() when the pause after a pending sequence has
// been long enough.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/keyboard.h"

namespace tallyx {

class KeyDecoder {
 public:
  void feed(std::uint8_t byte);
  // Nothing more is coming for now: a lone ESC becomes the Escape key, a sequence cut short
  // becomes an unknown key.
  void expire();
  // Bytes of a sequence have arrived that do not yet make a key.
  bool pending() const { return state_ != State::Ground; }
  // The oldest decoded key not yet taken.
  std::optional<Key> take();

 private:
  enum class State { Ground, Escape, Csi, LinuxFunction, Ss3 };

  void ground(std::uint8_t byte);
  void afterEscape(std::uint8_t byte);
  void inCsi(std::uint8_t byte);
  void inLinuxFunction(std::uint8_t byte);
  void inSs3(std::uint8_t byte);
  // Ends a broken sequence as an unknown key; the byte that broke it counts on its own.
  void abandon(std::uint8_t byte);
  void emit(Key key);

  State state_ = State::Ground;
  std::string parameters_;  // of the CSI sequence being read
  bool lastWasReturn_ = false;
  std::deque<Key> keys_;
};

}  // namespace tallyx
