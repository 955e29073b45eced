// The classification engine under Google Benchmark: the matcher alone over raw bytes, one
// line at a time through the classifier, and a whole log file through the reporter's reader.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "counting/line_classifier.h"
#include "counting/line_counter.h"
#include "counting/log_reader.h"

namespace tallyx {
namespace {

// The entries carry no line ends; logBytes adds them. The hex escapes are CP437 letters, and each
// stops at the next character only because r and l are not hex digits.
const std::vector<std::string> kLines = {
    "18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94",
    "18:13 BULLETIN #3 READ",
    "18:15 READ 14 MESSAGES IN CONFERENCE 0 (MAIN BOARD)",
    "18:19 DOWNLOADED QWK0412.ZIP USING ZMODEM",
    "18:31 TOM BAKER LOGGED OFF NORMALLY",
    "16:40 J\x94rg M\x81ller (Toledo, OH) logged on at 19200 bps  Sun, 12-18-94",
    "19:05 * DOOR #: 5 STARPORT TRADER",
    "14:06 * MENU HOOK (FILE1.BAT)",
    "20:18 DOWNLOADED PKTOOLS.EXE USING 1K-XMODEM",
    "21:20 HAROLD VOSS WAS FORCED OFF (EVENT PENDING)",
    "13:35 LEFT MESSAGE #1208 TO SUSAN PRICE IN CONFERENCE 2 (COOKING)",
    "------------------------------ MON, 12-19-94 ------------------------------",
};

// Appends whole passes over kLines until the size is reached, so the result can overshoot by up to
// one pass and never ends inside a line. Callers therefore take their byte counts from the string.
std::string logBytes(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    for (const std::string& line : kLines) bytes += line + "\r\n";
  }
  return bytes;
}

void MatcherOverRawBytes(benchmark::State& state) {
  const LineClassifier classifier;
  const std::string bytes = logBytes(1 << 20);
  for (auto _ : state) {
    // A fresh scan for each pass, so that no texts found in the last one carry over; the
    // classifier and the bytes are built once, outside the timed loop.
    TextMatcher::Scan scan = classifier.newScan();
    scan.feed(bytes);
    // Without a use of the result the compiler could drop the work being timed.
    benchmark::DoNotOptimize(scan.found());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(MatcherOverRawBytes);

void ClassifyOneLine(benchmark::State& state) {
  const LineClassifier classifier;
  StatsRecord record;
  std::size_t i = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const std::string& line = kLines[i++ % kLines.size()];
    benchmark::DoNotOptimize(classifier.countLine(line, record));
    // The lines differ in length, so the bytes are summed as they are counted.
    bytes += static_cast<std::int64_t>(line.size());
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ClassifyOneLine);

void ReadAndCountALogFile(benchmark::State& state) {
  // An array and not a pointer to a literal, because mkstemp writes the name it chose over the
  // X's.
  char path[] = "/tmp/tallyx-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  const std::string bytes = logBytes(16 << 20);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    state.SkipWithError("cannot write the log");
    return;
  }
  ::close(fd);
  const LineClassifier classifier;
  std::int64_t lines = 0;
  for (auto _ : state) {
    // Opened anew in each iteration so that reading starts at the first byte; the opening and
    // closing are part of the measured time.
    File file(systemDisk(), path, File::Mode::Read);
    LogReader reader(file);
    LineCounter counter(classifier, 79);
    StatsRecord record;
    counter.countLines(reader, record, [&lines](LineKind, std::string_view) { ++lines; });
    benchmark::DoNotOptimize(record);
  }
  ::unlink(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
  // Already the sum over all iterations, unlike the byte count above, which is one file's size and
  // has to be multiplied.
  state.SetItemsProcessed(lines);
}
BENCHMARK(ReadAndCountALogFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyx

// Defines main, so it stands outside the namespaces.
BENCHMARK_MAIN();
