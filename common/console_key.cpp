#include "common/console_key.h"

#include <algorithm>
#include <iterator>

namespace tallyx {
namespace {

// Ctrl, left Shift, Alt, right Shift, Caps Lock, Num Lock, Scroll Lock; the Windows and
// menu keys of newer keyboards.
constexpr std::uint8_t kShiftAndLockKeys[] = {29, 42, 54, 56, 58, 69, 70, 91, 92, 93};

}  // namespace

std::optional<Key> consoleKey(std::uint8_t character, std::uint8_t scanCode) {
  if (character != 0) return Key::plain(character);
  if (std::find(std::begin(kShiftAndLockKeys), std::end(kShiftAndLockKeys), scanCode) !=
      std::end(kShiftAndLockKeys)) {
    return std::nullopt;
  }
  return Key::extended(scanCode);
}

}  // namespace tallyx
