/*
 * Notes the console's colours, cursor and input mode once and puts them back on the way out.
 * rememberConsole() has to run before anything is changed, because only its first call reads the
 * state. A flag beside each saved part tells whether reading it succeeded, and a part that was not
 * read is not restored. Giving the console back also raises a flag that tells the drawing code to
 * stop.
 */
#include "console/win32/console_state.h"

namespace tallyx::win32 {
namespace {

HANDLE consoleHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  DWORD mode = 0;
  // GetConsoleMode fails on a handle that is no console, so a redirected file or pipe gives
  // nullptr here.
  return GetConsoleMode(handle, &mode) ? handle : nullptr;
}

volatile LONG remembered = 0;
volatile LONG released = 0;
WORD savedAttributes = 0;
bool haveAttributes = false;
CONSOLE_CURSOR_INFO savedCursor{};
bool haveCursor = false;
DWORD savedInputMode = 0;
bool haveInputMode = false;

}  // namespace

HANDLE consoleOutput() {
  static const HANDLE handle = consoleHandle(STD_OUTPUT_HANDLE);
  return handle;
}

HANDLE consoleInput() {
  static const HANDLE handle = consoleHandle(STD_INPUT_HANDLE);
  return handle;
}

void rememberConsole() {
  // The exchange returns the old value, 0 for the first caller alone. A second reading after
  // enterKeyMode() would save the changed input mode as the one to restore.
  if (InterlockedExchange(&remembered, 1) != 0) return;
  if (const HANDLE output = consoleOutput()) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    haveAttributes = GetConsoleScreenBufferInfo(output, &info) != 0;
    savedAttributes = info.wAttributes;
    haveCursor = GetConsoleCursorInfo(output, &savedCursor) != 0;
  }
  if (const HANDLE input = consoleInput())
    haveInputMode = GetConsoleMode(input, &savedInputMode) != 0;
}

void enterKeyMode() {
  rememberConsole();
  const HANDLE input = consoleInput();
  if (input == nullptr || !haveInputMode) return;
  // Built from the saved mode, not the current one, so repeated calls give the same result and
  // bits not named here keep their setting.
  DWORD mode = savedInputMode;
  mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT |
                              ENABLE_MOUSE_INPUT);
  mode |= ENABLE_PROCESSED_INPUT;
  SetConsoleMode(input, mode);
}

bool consoleReleased() { return released != 0; }

void restoreConsole() {
  // Raised before anything is put back, so that a present() starting from now on returns without
  // drawing.
  InterlockedExchange(&released, 1);
  // Through a handle of its own: on a handle that the program's thread is reading keys
  // from, the call would wait for that read, and Ctrl-C comes while TLYX-SET waits for a key.
  if (consoleInput() != nullptr && haveInputMode) {
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input != INVALID_HANDLE_VALUE) {
      SetConsoleMode(input, savedInputMode);
      CloseHandle(input);
    }
  }
  if (const HANDLE output = consoleOutput()) {
    if (haveAttributes) SetConsoleTextAttribute(output, savedAttributes);
    if (haveCursor) SetConsoleCursorInfo(output, &savedCursor);
  }
}

}  // namespace tallyx::win32
