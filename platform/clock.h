#pragma once
// The PC's clock: the local date and time texts, and the tick count that advances
// 18.2065 times a second, by which every pause is measured.

#include <cstdint>
#include <string>

namespace tallyx {

inline constexpr double kTicksPerSecond = 18.2065;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string dateText() = 0;  // "MM-DD-YYYY"
  virtual std::string timeText() = 0;  // "HH:MM:SS", 24-hour clock
  virtual std::int64_t ticks() = 0;
  // Returns once ticks() differs from `seen`.
  virtual void waitForTickAfter(std::int64_t seen) = 0;
};

// Local time of the machine; ticks from a steady clock.
class SystemClock : public Clock {
 public:
  std::string dateText() override;
  std::string timeText() override;
  std::int64_t ticks() override;
  void waitForTickAfter(std::int64_t seen) override;
};

// The ticks a pause of `seconds` lasts: 2 for a tenth of a second, 18 for one second.
int ticksFor(double seconds);

// Waits for that many changes of the tick count.
void pause(Clock& clock, double seconds);

}  // namespace tallyx
