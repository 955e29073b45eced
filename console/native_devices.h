#pragma once
// The screen, keyboard and speaker of the system the programs are built for: a terminal
// on Linux, the console on Windows. Each program's main() names only these.

#ifdef _WIN32
#include "console/win32/display.h"
#include "console/win32/keyboard.h"
#include "console/win32/speaker.h"
#else
#include "console/posix/display.h"
#include "console/posix/keyboard.h"
#include "console/speaker.h"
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
