#include "console/win32/keyboard.h"

#include "console/console_key.h"
#include "console/win32/console_state.h"
#include "platform/win32/wide_text.h"

namespace tallyx {

ConsoleKeyboard::ConsoleKeyboard() : console_(win32::consoleInput()) {}

Key ConsoleKeyboard::read() {
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (console_ != nullptr) {
      readConsoleEvent();
      continue;
    }
    if (const auto key = decoder_.take()) return *key;
    if (ended_) throw InputEnded();
    readBytes();
  }
}

void ConsoleKeyboard::readConsoleEvent() {
  INPUT_RECORD record{};
  DWORD count = 0;
  if (!ReadConsoleInputW(console_, &record, 1, &count)) throw InputEnded();
  if (count == 0 || record.EventType != KEY_EVENT) return;
  const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
  if (!event.bKeyDown) return;
  const wchar_t character = event.uChar.UnicodeChar;
  const auto key = consoleKey(character == 0 ? 0 : win32::cp437FromWide(character),
                              static_cast<std::uint8_t>(event.wVirtualScanCode));
  if (!key) return;
  // A key held down repeats, as the PC's typematic did.
  for (WORD n = event.wRepeatCount == 0 ? 1 : event.wRepeatCount; n > 0; --n) keys_.push_back(*key);
}

// A pipe or a file gives its bytes when they are there; a sequence cut by the end of the
// input is what it is.
void ConsoleKeyboard::readBytes() {
  unsigned char bytes[64];
  DWORD count = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE ||
      !ReadFile(input, bytes, sizeof bytes, &count, nullptr) || count == 0) {
    ended_ = true;
    decoder_.expire();
    return;
  }
  for (DWORD i = 0; i < count; ++i) decoder_.feed(bytes[i]);
}

}  // namespace tallyx
