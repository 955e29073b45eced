#pragma once
// The screen, keyboard and speaker of the system the programs are built for: a terminal
// on Linux, the console on Windows. Each program's main() names only these.

#ifdef _WIN32
#include "common/win32/console_keyboard.h"
#include "common/win32/console_speaker.h"
#include "common/win32/console_view.h"
#else
#include "common/speaker.h"
#include "common/terminal_keyboard.h"
#include "common/terminal_view.h"
#endif

namespace tallyx {

#ifdef _WIN32
using NativeView = ConsoleView;
using NativeKeyboard = ConsoleKeyboard;
using NativeSpeaker = ConsoleSpeaker;
#else
using NativeView = TerminalView;
using NativeKeyboard = TerminalKeyboard;
using NativeSpeaker = TerminalSpeaker;
#endif

}  // namespace tallyx
