// tallyx-classify: counts an activity log through the reporter's own reading and
// classification code, without its screens and pauses, and prints the counters that
// changed and how fast it went. Every line of the log is counted, as for a log without a
// finish marker.
//
//   tallyx-classify LOG              counters on standard output, throughput on standard error
//   tallyx-classify --threads N LOG  the same, the log cut into chunks counted on N threads
//   tallyx-classify --texts          every text the classification looks for, one a line

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/counter_listing.h"
#include "platform/disk.h"
#include "platform/file.h"
#include "record/stats_record.h"
#include "counting/line_classifier.h"
#include "counting/line_counter.h"
#include "counting/log_reader.h"
#include "counting/parallel_count.h"

using namespace tallyx;

namespace {

struct Totals {
  long long lines = 0;
  long long bytes = 0;
};

// The byte count comes from the file's size, not from a second read of it, which would cost
// the process as long as a tenth of the count.
long long fileSize(const std::string& path) {
  File file(systemDisk(), path, File::Mode::Read);
  return static_cast<long long>(file.identity().st_size);
}

Totals classify(const std::string& path, StatsRecord& record) {
  File file(systemDisk(), path, File::Mode::Read);
  LogReader reader(file);
  const LineClassifier classifier;
  LineCounter counter(classifier, 79);
  Totals totals;
  counter.countLines(reader, record, [&totals](LineKind, std::string_view) { ++totals.lines; });
  file.close();
  return totals;
}

Totals classifyOnThreads(const std::string& path, std::size_t threads, StatsRecord& record) {
  File file(systemDisk(), path, File::Mode::Read);
  const LineClassifier classifier;
  LogStretch stretch;
  stretch.end = static_cast<std::uint64_t>(file.identity().st_size);
  std::atomic<std::int64_t> progress{0};
  const StretchCount counted = countStretch(file, stretch, threads, classifier, 79, progress);
  counted.delta.addTo(record);
  file.close();
  return {counted.lines, 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--texts") {
    const LineClassifier classifier;
    for (const std::string& text : classifier.texts()) std::printf("%s\n", text.c_str());
    return 0;
  }
  std::size_t threads = 0;  // none: line after line, as the reporter counts
  bool usable = true;
  if (argc == 4 && std::string(argv[1]) == "--threads") {
    threads = static_cast<std::size_t>(std::strtoul(argv[2], nullptr, 10));
    usable = threads >= 1 && threads <= 256;
    argv += 2;
    argc -= 2;
  }
  if (argc != 2 || !usable) {
    std::fprintf(stderr, "usage: tallyx-classify [--threads N] LOG | --texts\n");
    return 1;
  }
  const std::string path = argv[1];
  try {
    StatsRecord record;
    const auto start = std::chrono::steady_clock::now();
    Totals totals = threads > 0 ? classifyOnThreads(path, threads, record) : classify(path, record);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totals.bytes = fileSize(path);

    for (const auto& [name, value] : namedCounters(record)) {
      if (value != 0) std::printf("%s %d\n", name.c_str(), value);
    }
    std::fprintf(stderr, "lines %lld bytes %lld seconds %.3f MB/s %.1f lines/s %.0f\n",
                 totals.lines, totals.bytes, seconds,
                 seconds > 0 ? static_cast<double>(totals.bytes) / seconds / 1e6 : 0.0,
                 seconds > 0 ? static_cast<double>(totals.lines) / seconds : 0.0);
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s\n", errorReport("tallyx-classify", error).c_str());
    return 2;
  }
  return 0;
}
