// Arbitrary bytes as an activity log: read line by line and classified by the reporter's
// own code, in pieces of every size. Each line's texts must be exactly those a plain
// search of its upper-case copy finds, and the counts must not depend on how the bytes
// arrived.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "platform/file.h"
#include "counting/line_classifier.h"
#include "counting/line_counter.h"
#include "counting/log_reader.h"
#include "tests/support/faulty_disk.h"

using namespace tallyx;

namespace {

struct Counted {
  StatsRecord record;
  std::vector<std::string> lineStarts;
};

Counted countAll(std::string_view log, std::size_t readSize, const LineClassifier& classifier) {
  // Read in pieces of every size, as a pipe or a network disk hands them over, without a
  // file system in the way.
  testkit::FaultyDisk disk;
  disk.holdInMemory("LOG", log);
  disk.readLimit = readSize;
  File file(disk, "LOG", File::Mode::Read);
  LogReader reader(file);
  LineCounter counter(classifier, 79);
  Counted counted;
  counter.countLines(reader, counted.record, [&counted](LineKind, std::string_view lineStart) {
    counted.lineStarts.emplace_back(lineStart);
  });
  return counted;
}

// Lines as the reader must cut them: up to a CR, one LF behind it skipped.
std::vector<std::string> splitLines(std::string_view log) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < log.size()) {
    const std::size_t cr = log.find('\r', i);
    if (cr == std::string_view::npos) {
      lines.emplace_back(log.substr(i));
      break;
    }
    lines.emplace_back(log.substr(i, cr - i));
    i = cr + 1;
    if (i < log.size() && log[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const LineClassifier classifier;
  if (size < 1) return 0;
  const std::size_t readSize = 1 + data[0] % 97;
  const std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);

  const Counted whole = countAll(log, 1 << 16, classifier);
  const Counted pieces = countAll(log, readSize, classifier);
  if (!(whole.record == pieces.record) || whole.lineStarts != pieces.lineStarts) std::abort();

  const std::vector<std::string> lines = splitLines(log);
  if (lines.size() != whole.lineStarts.size()) std::abort();
  StatsRecord reference;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (whole.lineStarts[n] != lines[n].substr(0, 79)) std::abort();
    std::string upper = lines[n];
    for (char& c : upper) c = static_cast<char>(cp437Upper(static_cast<std::uint8_t>(c)));
    TextMatcher::Found expected;
    for (std::size_t id = 0; id < classifier.texts().size(); ++id) {
      if (upper.find(classifier.texts()[id]) != std::string::npos) expected.set(id);
    }
    TextMatcher::Scan scan = classifier.newScan();
    scan.feed(lines[n]);
    if (scan.found() != expected) std::abort();
    classifier.count(expected, reference);
  }
  if (!(reference == whole.record)) std::abort();
  return 0;
}
