#pragma once
// What the setup utility works with: the screen, its display and the clock, the keyboard
// and the speaker. Tests put scripted keys and a silent speaker in place.

#include "console/console.h"
#include "console/keyboard.h"
#include "console/speaker.h"

namespace tallyx::setup {

struct Devices {
  Console& console;
  Keyboard& keyboard;
  Speaker& speaker;

  Screen& screen() { return console.screen; }

  // The sysop sees the screen as it stands before every key is awaited. Ctrl-L is no key
  // of a field: it draws the whole screen afresh, as in any full-screen program.
  Key awaitKey() {
    for (;;) {
      console.display.present(console.screen);
      const Key key = keyboard.read();
      if (key != kRepaintKey) return key;
      console.display.repaint();
    }
  }
};

}  // namespace tallyx::setup
