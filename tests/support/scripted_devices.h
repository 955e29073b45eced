#pragma once
// The keyboard and speaker of tests: keys from a script, and a speaker that counts what it
// was asked to sound. A script that runs out ends the program as the end of piped keys does.

#include <deque>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/speaker.h"

namespace tallyx::testkit {

class ScriptedKeyboard : public Keyboard {
 public:
  std::deque<Key> keys;
  void add(const std::vector<Key>& more) { keys.insert(keys.end(), more.begin(), more.end()); }
  void add(Key key) { keys.push_back(key); }
  // Each character of the text as the key that types it.
  void type(std::string_view text) {
    for (const char c : text) keys.push_back(Key::plain(static_cast<std::uint8_t>(c)));
  }
  Key read() override {
    if (keys.empty()) throw InputEnded();
    const Key key = keys.front();
    keys.pop_front();
    return key;
  }
};

class CountingSpeaker : public Speaker {
 public:
  int tones = 0;
  int beeps = 0;
  void refusalTone() override { ++tones; }
  void beep() override { ++beeps; }
};

}  // namespace tallyx::testkit
