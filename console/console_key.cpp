#include "console/console_key.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tallyx {
namespace {

// Ctrl, left Shift, Alt, right Shift, Caps Lock, Num Lock, Scroll Lock; the Windows and
// menu keys of newer keyboards.
constexpr std::uint8_t kShiftAndLockKeys[] = {29, 42, 54, 56, 58, 69, 70, 91, 92, 93};

// Keys that type a control character on the PC whatever the console's keyboard layout;
// a console may report them with no character (wine's does for Escape).
constexpr std::pair<std::uint8_t, std::uint8_t> kControlCharacterKeys[] = {
    {1, kEscapeCharacter}, {14, kBackspaceCharacter}, {15, '\t'}, {28, kEnterCharacter}};

}  // namespace

std::optional<Key> consoleKey(std::uint8_t character, std::uint8_t scanCode) {
  if (character != 0) return Key::plain(character);
  for (const auto& [scan, control] : kControlCharacterKeys) {
    if (scan == scanCode) return Key::plain(control);
  }
  if (std::find(std::begin(kShiftAndLockKeys), std::end(kShiftAndLockKeys), scanCode) !=
      std::end(kShiftAndLockKeys)) {
    return std::nullopt;
  }
  return Key::extended(scanCode);
}

}  // namespace tallyx
