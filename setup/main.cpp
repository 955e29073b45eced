// TLYX-SET: the setup utility. It takes no arguments; any given are ignored.

#include "common/clock.h"
#include "common/console.h"
#include "common/disk.h"
#include "common/program.h"
#include "common/screen.h"
#include "setup/setup_run.h"
#include "common/speaker.h"
#include "common/terminal_guard.h"
#include "common/terminal_keyboard.h"
#include "common/terminal_view.h"

int main() {
  tallyx::Screen screen;
  tallyx::TerminalView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  tallyx::TerminalKeyboard keyboard;
  tallyx::TerminalSpeaker speaker;
  tallyx::setup::Devices devices{console, keyboard, speaker};
  return tallyx::runProgram("TLYX-SET", console, [&] {
    tallyx::enterRawMode();
    return tallyx::setup::runSetup(devices, tallyx::systemDisk());
  });
}
