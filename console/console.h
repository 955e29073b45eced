#pragma once
// What a program's logic draws on and waits by: the screen model, the display that shows
// it, and the clock. Tests put a fake clock and a display that shows nothing in place.

#include "console/display.h"
#include "console/screen.h"
#include "platform/clock.h"

namespace tallyx {

struct Console {
  Screen& screen;
  Display& display;
  Clock& clock;

  // Show what is drawn so far, then wait: the sysop sees every state the pause holds.
  void pause(double seconds) {
    display.present(screen);
    tallyx::pause(clock, seconds);
  }
};

}  // namespace tallyx
