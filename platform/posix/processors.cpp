/*
 * Counts the processors of the affinity mask, or else the machine's.
 */
#include "platform/processors.h"

#include <sched.h>

#include <thread>

namespace tallyx {

std::size_t usableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  // Reached when the mask cannot be read, e.g. EINVAL where the kernel's outgrows cpu_set_t;
  // hardware_concurrency() may say 0.
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

}  // namespace tallyx
