/*
 * Counts the processors this process may run on, at least 1.
 */
#include "platform/processors.h"

#include <windows.h>

#include <bit>
#include <thread>

namespace tallyx {

std::size_t usableProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // A process with threads in several processor groups gets a mask of 0, which counts nothing.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<std::size_t>(std::popcount(static_cast<std::uintptr_t>(process)));
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

}  // namespace tallyx
