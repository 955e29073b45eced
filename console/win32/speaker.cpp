#include "console/win32/speaker.h"

#include <windows.h>

#include <cmath>

#include "console/win32/console_state.h"
#include "platform/clock.h"

namespace tallyx {
namespace {

// 500 Hz for three tenths of a clock tick.
constexpr DWORD kRefusalHertz = 500;
constexpr double kRefusalTicks = 0.3;

void ringConsoleBell() {
  const HANDLE output = win32::consoleOutput();
  if (output == nullptr) return;  // no console: nothing must reach a redirected output
  DWORD written = 0;
  WriteConsoleW(output, L"\a", 1, &written, nullptr);
}

}  // namespace

void ConsoleSpeaker::refusalTone() {
  const auto milliseconds =
      static_cast<DWORD>(std::lround(kRefusalTicks / kTicksPerSecond * 1000.0));
  if (!Beep(kRefusalHertz, milliseconds)) ringConsoleBell();
}

void ConsoleSpeaker::beep() { ringConsoleBell(); }

}  // namespace tallyx
