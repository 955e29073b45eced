#pragma once
// How a run of TALLYX counts, as the command line asks (--no-pause, --threads): its pacing,
// and the threads an unpaced run counts on.

#include <cstddef>

#include "reporter/pacing.h"

namespace tallyx::reporter {

struct CountSettings {
  Pacing pacing = Pacing::paced();
  // The threads the first pass and the stretch up to the log's end when counting began are
  // counted on (at least 1), where the run is unpaced: a paced run shows its lines one by one,
  // so it counts them on one thread whatever this says.
  std::size_t threads = 1;
};

}  // namespace tallyx::reporter
