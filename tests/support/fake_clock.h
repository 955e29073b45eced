#pragma once
// A clock for tests: the date and time are set by the test, and every wait for a tick
// returns at once with the tick count one further.

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace tallyx::testkit {

class FakeClock : public Clock {
 public:
  std::string date = "12-22-2026";
  std::string time = "21:05:09";
  std::int64_t tick = 0;
  std::int64_t waits = 0;  // ticks waited for in all

  std::string dateText() override { return date; }
  std::string timeText() override { return time; }
  std::int64_t ticks() override { return tick; }
  void waitForTickAfter(std::int64_t seen) override {
    if (tick == seen) ++tick;
    ++waits;
  }
};

}  // namespace tallyx::testkit
