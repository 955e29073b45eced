#pragma once
// The PC keyboard as the setup utility reads it: one key at a time, without echo. A key is
// either a character or an extended key, which the PC delivers as character 0 followed by
// the key's scan code.

#include <cstdint>
#include <stdexcept>

namespace tallyx {

// Scan codes of the extended keys the programs know.
namespace scan_code {
inline constexpr std::uint8_t kUnknown = 0;  // a sequence no key of the PC sends
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kF4 = 62;
inline constexpr std::uint8_t kF5 = 63;
inline constexpr std::uint8_t kF6 = 64;
inline constexpr std::uint8_t kF7 = 65;
inline constexpr std::uint8_t kF8 = 66;
inline constexpr std::uint8_t kF9 = 67;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
}  // namespace scan_code

inline constexpr std::uint8_t kEnterCharacter = 13;
inline constexpr std::uint8_t kBackspaceCharacter = 8;
inline constexpr std::uint8_t kEscapeCharacter = 27;
inline constexpr std::uint8_t kRepaintCharacter = 12;  // Ctrl-L

struct Key {
  std::uint8_t character = 0;  // 0: an extended key
  std::uint8_t scanCode = 0;   // only for an extended key

  static constexpr Key plain(std::uint8_t character) { return Key{character, 0}; }
  static constexpr Key extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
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
