// The PC's clock on Windows: the date and time of the local clock, and ticks counted
// from the performance counter, which never goes back when the clock is set.

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "platform/clock.h"

namespace tallyx {
namespace {

SYSTEMTIME localNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

double counterSeconds() {
  static const double frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / frequency;
}

}  // namespace

std::string SystemClock::dateText() {
  const SYSTEMTIME now = localNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04u", now.wMonth, now.wDay, now.wYear % 10000u);
  return text;
}

std::string SystemClock::timeText() {
  const SYSTEMTIME now = localNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
  return text;
}

std::int64_t SystemClock::ticks() {
  return static_cast<std::int64_t>(std::floor(counterSeconds() * kTicksPerSecond));
}

void SystemClock::waitForTickAfter(std::int64_t seen) {
  while (ticks() == seen) {
    const double wait = static_cast<double>(seen + 1) / kTicksPerSecond - counterSeconds();
    // Sleep counts whole milliseconds; the loop catches the rest.
    Sleep(wait > 0.001 ? static_cast<DWORD>(wait * 1000.0) : 1);
  }
}

}  // namespace tallyx
