/*
 * Lets a paced run wait, and an unpaced one draw by clock ticks.
 */
#include "reporter/pacing.h"

namespace tallyx::reporter {

void Pacing::pause(Console& console, double seconds) {
  if (pauses_) console.pause(seconds);
}

bool Pacing::drawsNow(Console& console) {
  if (pauses_) return true;
  // The first 63 calls return false without another look at the clock.
  if (!gate_) gate_.emplace(console.clock);
  return gate_->ticked();
}

void Pacing::show(Console& console) {
  if (!pauses_) console.display.present(console.screen);
}

}  // namespace tallyx::reporter
