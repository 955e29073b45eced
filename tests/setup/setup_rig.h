#pragma once
// What the setup tests drive the utility with: keys from a script, a speaker that counts,
// a display that keeps every screen it was asked to show, and a clock set by the test.

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/speaker.h"
#include "setup/devices.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_devices.h"

namespace tallyx::setup::testkit {

using namespace tallyx::testkit;

namespace keys {
inline constexpr Key kEnter = Key::plain(13);
inline constexpr Key kBackspace = Key::plain(8);
inline constexpr Key kEscape = Key::plain(27);
inline constexpr Key kTab = Key::plain(9);
inline constexpr Key kUp = Key::extended(72);
inline constexpr Key kDown = Key::extended(80);
inline constexpr Key kPageUp = Key::extended(73);
inline constexpr Key kPageDown = Key::extended(81);
inline constexpr Key kHome = Key::extended(71);
inline constexpr Key kEnd = Key::extended(79);
inline constexpr Key kLeft = Key::extended(75);
inline constexpr Key kRight = Key::extended(77);
inline constexpr Key kInsert = Key::extended(82);
inline constexpr Key kDelete = Key::extended(83);
inline constexpr Key kF1 = Key::extended(59);
inline constexpr Key kF2 = Key::extended(60);
inline constexpr Key kF3 = Key::extended(61);
inline constexpr Key kF4 = Key::extended(62);
inline constexpr Key kF5 = Key::extended(63);
inline constexpr Key kF10 = Key::extended(68);
}  // namespace keys

// A key, or a text typed key by key.
struct KeyItem {
  std::vector<Key> keys;
  KeyItem(Key key) : keys{key} {}
  KeyItem(std::vector<Key> some) : keys(std::move(some)) {}
  KeyItem(const char* text) : KeyItem(std::string_view(text)) {}
  KeyItem(std::string_view text) {
    for (const char c : text) keys.push_back(Key::plain(static_cast<std::uint8_t>(c)));
  }
};

inline std::vector<Key> script(std::initializer_list<KeyItem> items) {
  std::vector<Key> all;
  for (const KeyItem& item : items) all.insert(all.end(), item.keys.begin(), item.keys.end());
  return all;
}

// The same key `count` times.
inline std::vector<Key> repeat(Key key, std::size_t count) { return std::vector<Key>(count, key); }

class RecordingDisplay : public Display {
 public:
  std::vector<Screen> presented;
  // For each repaint asked for, how many screens had been presented before it.
  std::vector<std::size_t> repaintsBefore;
  void present(const Screen& screen) override { presented.push_back(screen); }
  void finish(const Screen&) override {}
  void repaint() override { repaintsBefore.push_back(presented.size()); }
};

struct DeviceRig {
  Screen screen;
  RecordingDisplay display;
  FakeClock clock;
  Console console{screen, display, clock};
  ScriptedKeyboard keyboard;
  CountingSpeaker speaker;
  Devices devices{console, keyboard, speaker};
};

// The characters of a row, or of part of it.
inline std::string rowText(const Screen& screen, int row, int column = 1, int length = 80) {
  return screen.textAt(row, column, length);
}

// Whether the cells of (row, column .. column+length-1) all have these colours.
inline bool coloured(const Screen& screen, int row, int column, int length, int fg, int bg = 0) {
  for (int c = column; c < column + length; ++c) {
    const Cell& cell = screen.cell(row, c);
    if (cell.fg != fg || cell.bg != bg) return false;
  }
  return true;
}

}  // namespace tallyx::setup::testkit
