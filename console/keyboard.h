#pragma once
// The PC keyboard as the setup utility reads it: one key at a time, without echo. A key is
// either a character or an extended key, which the PC delivers as character 0 followed by
// the key's scan code.

#include <cstdint>
#include <stdexcept>

namespace tallyx {

// The extended keys the programs know: the scan code the PC sends for each, and the code the
// setup utility's field editor reports when that key ends an edit.
struct ExtendedKey {
  std::uint8_t scanCode;
  std::int16_t exitCode;
};

namespace extended_key {
inline constexpr ExtendedKey kUp{72, 1};
inline constexpr ExtendedKey kDown{80, 2};
inline constexpr ExtendedKey kPageUp{73, 3};
inline constexpr ExtendedKey kPageDown{81, 4};
inline constexpr ExtendedKey kHome{71, 5};
inline constexpr ExtendedKey kEnd{79, 6};
inline constexpr ExtendedKey kLeft{75, 7};
inline constexpr ExtendedKey kRight{77, 8};
inline constexpr ExtendedKey kInsert{82, 9};
inline constexpr ExtendedKey kDelete{83, 10};
inline constexpr ExtendedKey kF1{59, 11};
inline constexpr ExtendedKey kF2{60, 12};
inline constexpr ExtendedKey kF3{61, 13};
inline constexpr ExtendedKey kF4{62, 14};
inline constexpr ExtendedKey kF5{63, 15};
inline constexpr ExtendedKey kF6{64, 16};
inline constexpr ExtendedKey kF7{65, 17};
inline constexpr ExtendedKey kF8{66, 18};
inline constexpr ExtendedKey kF9{67, 19};
inline constexpr ExtendedKey kF10{68, 20};
}  // namespace extended_key

// Every key above, for the lookups by scan code.
inline constexpr ExtendedKey kExtendedKeys[] = {
    extended_key::kUp,     extended_key::kDown,   extended_key::kPageUp, extended_key::kPageDown,
    extended_key::kHome,   extended_key::kEnd,    extended_key::kLeft,   extended_key::kRight,
    extended_key::kInsert, extended_key::kDelete, extended_key::kF1,     extended_key::kF2,
    extended_key::kF3,     extended_key::kF4,     extended_key::kF5,     extended_key::kF6,
    extended_key::kF7,     extended_key::kF8,     extended_key::kF9,     extended_key::kF10,
};

// A lookup by scan code finds one key, a lookup by exit code one key too.
constexpr bool extendedKeysAreDistinct() {
  for (const ExtendedKey& a : kExtendedKeys) {
    int sameScan = 0, sameExit = 0;
    for (const ExtendedKey& b : kExtendedKeys) {
      sameScan += a.scanCode == b.scanCode;
      sameExit += a.exitCode == b.exitCode;
    }
    if (sameScan != 1 || sameExit != 1) return false;
  }
  return true;
}
static_assert(extendedKeysAreDistinct());

// The scan code of a sequence that no key of the PC sends.
inline constexpr std::uint8_t kUnknownScanCode = 0;

inline constexpr std::uint8_t kEnterCharacter = 13;
inline constexpr std::uint8_t kBackspaceCharacter = 8;
inline constexpr std::uint8_t kEscapeCharacter = 27;
inline constexpr std::uint8_t kRepaintCharacter = 12;  // Ctrl-L

struct Key {
  std::uint8_t character = 0;  // 0: an extended key
  std::uint8_t scanCode = 0;   // only for an extended key

  static constexpr Key plain(std::uint8_t character) { return Key{character, 0}; }
  static constexpr Key extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
  static constexpr Key extended(ExtendedKey key) { return Key{0, key.scanCode}; }
  constexpr bool isExtended() const { return character == 0; }
  bool operator==(const Key&) const = default;
};

// Ctrl-L, and what the terminal keyboard gives when the terminal has changed under the
// program (a new size, back from a stop): the screen is drawn afresh.
inline constexpr Key kRepaintKey = Key::plain(kRepaintCharacter);

// There are no more keys: the terminal is gone or the input has ended. The program then
// ends as an interruption would end it.
class InputEnded : public std::runtime_error {
 public:
  InputEnded() : std::runtime_error("the keyboard input has ended") {}
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key; waits as long as it takes. Throws InputEnded when no key can come.
  virtual Key read() = 0;
};

}  // namespace tallyx
