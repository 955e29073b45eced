#pragma once
// A key event of a console that reports keys as the PC's keyboard does (the Windows
// console: the character the key typed and the key's scan code) as the key the programs
// read. Like the terminal's keys, a modifier held with a key changes nothing but the
// character it types: Shift-F10 is F10.

#include <cstdint>
#include <optional>

#include "console/keyboard.h"

namespace tallyx {

// `character` is the CP437 byte the key typed, 0 when it typed none. Escape, Backspace,
// Tab and Enter are their characters even when the console gives none. Nothing for the
// shift and lock keys pressed on their own.
std::optional<Key> consoleKey(std::uint8_t character, std::uint8_t scanCode);

}  // namespace tallyx
