#pragma once
// The one-line field editor every screen of the setup utility types its values with. The
// value being edited is not passed in: it is read from the screen cells of the field, so a
// caller prints it there first. Typing builds a new text from empty; leaving the field
// without typing keeps what was shown.

#include <cstdint>
#include <string>

#include "console/keyboard.h"
#include "setup/devices.h"

namespace tallyx::setup {

// The inputs in their order; every one is a 16-bit number.
struct FieldInputs {
  std::int16_t Row = 1;
  std::int16_t Column = 1;
  std::int16_t Width = 1;
  std::int16_t UseColour = 0;     // > 0: draw in the two colours below
  std::int16_t NormalColour = 0;  // the final value; 0 means 7
  std::int16_t EditColour = 0;    // while editing; 0 means 15
  std::int16_t Background = 0;
  std::int16_t AutoExit = 0;      // 1: a field of width 1 ends after one accepted character
  std::int16_t NumericMode = 0;   // 0 text, 1 whole number, 2 to 9 decimals, above 9 free number
  std::int16_t UpperCase = 0;
  std::int16_t YesNo = 0;         // 1: only "Y" or "N", in a field of width 1
  std::int16_t FillChar = 0;      // shown in the empty positions; 0 means 254
  std::int16_t KeySet1 = 0;       // key-set codes naming the keys that may end the edit
  std::int16_t KeySet2 = 0;
  std::int16_t KeySet3 = 0;
  std::int16_t KeySet4 = 0;
};

struct FieldResult {
  std::string Text;            // what was typed, or the shown text when nothing was
  std::int16_t ExitCode = 0;   // the key that ended the edit; 0 when AutoExit did
  std::int64_t WholeValue = 0;
  double RealValue = 0;
};

// The exit codes that belong to no extended key; an extended key's own is in its row of
// console/keyboard.h.
namespace exit_code {
inline constexpr std::int16_t kAutoExit = 0;
inline constexpr std::int16_t kEnter = extended_key::kDown.exitCode;  // Enter ends as Down does
inline constexpr std::int16_t kEscape = 21;
}  // namespace exit_code

// The key-set codes the screens use, by the keys they allow (KeySet1 to KeySet4).
namespace key_set {
inline constexpr std::int16_t kNone = 0;
inline constexpr std::int16_t kF1 = 11;
inline constexpr std::int16_t kF4 = 14;
inline constexpr std::int16_t kF10 = 20;
inline constexpr std::int16_t kEscape = 21;
inline constexpr std::int16_t kUpDown = 22;
inline constexpr std::int16_t kF1ToF3 = 36;
}  // namespace key_set

// Set of exit codes as bits, bit n for exit code n.
using ExitKeySet = std::uint32_t;

// The exit keys a key-set code allows; nothing for a code outside the table.
ExitKeySet keySetKeys(int keySetCode);

// The numeric field's final display pattern, as a mask of "#" with at most one ".".
std::string displayPattern(int numericMode, int width);

// The value drawn right-aligned in `width` columns in the pattern of its numeric mode.
std::string numericDisplay(double value, int numericMode, int width);

FieldResult EditField(const FieldInputs& inputs, Devices& devices);

}  // namespace tallyx::setup
