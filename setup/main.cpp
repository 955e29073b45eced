// TLYX-SET: the setup utility. It takes no arguments; any given are ignored.

#include "clock.h"
#include "console.h"
#include "disk.h"
#include "program.h"
#include "screen.h"
#include "setup_run.h"
#include "speaker.h"
#include "terminal_guard.h"
#include "terminal_keyboard.h"
#include "terminal_view.h"

int main() {
  tallyx::Screen screen;
  tallyx::TerminalView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  tallyx::TerminalKeyboard keyboard;
  tallyx::TerminalSpeaker speaker;
  tallyx::Devices devices{console, keyboard, speaker};
  return tallyx::runProgram("TLYX-SET", console, [&] {
    tallyx::enterRawMode();
    return tallyx::runSetup(devices, tallyx::systemDisk());
  });
}
