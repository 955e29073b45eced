// The PC's clock on Linux: the local time of the machine, ticks from a steady clock.

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/clock.h"

// A time of 32 bits ends in January 2038, well inside a board's years of logs.
static_assert(sizeof(std::time_t) == 8, "time_t must have 64 bits: build with _TIME_BITS=64");

namespace tallyx {
namespace {

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string formatLocal(const char* format) {
  const std::tm local = localNow();
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::string(text, n);
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string SystemClock::dateText() {
  // The year is always four digits, as the DOS clock gives it.
  const std::tm local = localNow();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                (local.tm_year + 1900) % 10000);
  return text;
}

std::string SystemClock::timeText() { return formatLocal("%H:%M:%S"); }

std::int64_t SystemClock::ticks() {
  return static_cast<std::int64_t>(std::floor(steadySeconds() * kTicksPerSecond));
}

void SystemClock::waitForTickAfter(std::int64_t seen) {
  while (ticks() == seen) {
    const double nextTick = static_cast<double>(seen + 1) / kTicksPerSecond;
    const double wait = nextTick - steadySeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(wait > 0 ? wait : 0.0005));
  }
}

}  // namespace tallyx
