#pragma once
// Where the screen model becomes visible. Programs call present() before every pause and
// wait, and finish() once at the end; tests use a display that shows nothing.

#include "console/screen.h"

namespace tallyx {

class Display {
 public:
  virtual ~Display() = default;
  // Make what is shown equal to the screen.
  virtual void present(const Screen& screen) = 0;
  // The last present(), then leave the terminal as it was found, the drawn screen kept.
  virtual void finish(const Screen& screen) = 0;
  // What the terminal shows may differ from what was presented: the next present() sends
  // every cell.
  virtual void repaint() {}
  // The terminal was too small for the screen when the program ended.
  virtual bool tooSmall() { return false; }
};

class NullDisplay : public Display {
 public:
  void present(const Screen&) override {}
  void finish(const Screen&) override {}
};

}  // namespace tallyx
