/*
 * Measures pauses in changes of the tick count: a jump over several ticks counts once, and zero
 * seconds returns immediately.
 */
#include "platform/clock.h"

#include <cmath>

namespace tallyx {

int ticksFor(double seconds) { return static_cast<int>(std::lround(seconds * kTicksPerSecond)); }

void pause(Clock& clock, double seconds) {
  std::int64_t seen = clock.ticks();
  for (int changes = ticksFor(seconds); changes > 0; --changes) {
    clock.waitForTickAfter(seen);
    seen = clock.ticks();
  }
}

}  // namespace tallyx
