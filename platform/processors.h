#pragma once
// How many processors the program may spread its work over.

#include <cstddef>

namespace tallyx {

// The processors this process may run on (its affinity mask, which a sysop's taskset or the
// job's limits narrow); at least 1.
std::size_t usableProcessors();

}  // namespace tallyx
