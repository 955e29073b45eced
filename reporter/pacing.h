#pragma once
// How a run of the reporter spends its time between the states of its screens. The usual
// run holds every line a tenth of a second, as the board's sysop has always watched it; a
// catch-up run over years of log goes as fast as the disk allows and brings the display up
// to date at most once a clock tick, so that drawing never costs more than counting.

#include <cstdint>
#include <optional>

#include "console/console.h"

namespace tallyx::reporter {

// Tells, at most once a clock tick, that the clock has ticked since it last told. Reading the
// clock costs more than counting a line, so it looks only at every 64th call.
class TickGate {
 public:
  explicit TickGate(Clock& clock) : clock_(clock), seen_(clock.ticks()) {}
  bool ticked() {
    if (++calls_ % kCallsPerLook != 0) return false;
    const std::int64_t now = clock_.ticks();
    if (now == seen_) return false;
    seen_ = now;
    return true;
  }

 private:
  static constexpr std::uint32_t kCallsPerLook = 64;
  Clock& clock_;
  std::int64_t seen_;
  std::uint32_t calls_ = 0;
};

class Pacing {
 public:
  // Every pause as long as the run asks; every state drawn.
  static Pacing paced() { return Pacing(true); }
  // No pause; a state drawn only when the clock has ticked since the last one.
  static Pacing unpaced() { return Pacing(false); }

  bool pauses() const { return pauses_; }

  // A pause the run asks for, the screen drawn so far shown first.
  void pause(Console& console, double seconds);

  // Whether the state of this moment is to be drawn. A paced run draws them all (its pauses
  // show them); an unpaced one those a tick apart, and show() then presents them at once.
  bool drawsNow(Console& console);
  void show(Console& console);

 private:
  explicit Pacing(bool pauses) : pauses_(pauses) {}

  bool pauses_;
  std::optional<TickGate> gate_;  // an unpaced run's, from its first state on
};

}  // namespace tallyx::reporter
