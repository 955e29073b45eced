// Where a line begins and ends, looked up at an offset (counting/line_places.h), held against
// the cuts the reader makes of the same bytes as it counts them: on random logs of CR, LF,
// CR LF and text, with line ends on either side of the reader's 64 KiB buffer and of its
// 64-byte blocks, lines longer than the buffer, and bounds short enough to be reached.

#include "counting/line_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "counting/log_reader.h"
#include "platform/disk.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::TempDir;
using testkit::writeFile;
using Place = std::optional<std::uint64_t>;

constexpr std::uint64_t kReaderBuffer = 64 * 1024;

// The cuts of one reading, as the reader hands the lines over for counting (in batches, the
// lines too long for its buffer in pieces).
struct ReaderCuts {
  std::vector<std::uint64_t> starts;  // each line's first byte
  std::vector<std::uint64_t> ends;    // right behind each carriage return that ended a line
  // Where the line behind each of those begins: the next line's start, or behind the last
  // line end where the log ends there.
  std::vector<std::uint64_t> startsBehind;
};

ReaderCuts cutsOf(File& file) {
  LogReader reader(file);
  ReaderCuts cuts;
  struct Sink {
    LogReader& reader;
    ReaderCuts& cuts;
    std::uint64_t streamed = 0;
    void wholeLines(std::span<const std::string_view> lines) {
      for (const std::string_view line : lines) {
        const std::uint64_t behind = reader.behindLine(line.data());
        cuts.starts.push_back(behind - 1 - line.size());
        cuts.ends.push_back(behind);
      }
    }
    void linePiece(std::string_view piece) { streamed += piece.size(); }
    void lineEnded() {
      const bool ended = reader.afterCarriageReturn();
      cuts.starts.push_back(reader.offset() - streamed - (ended ? 1 : 0));
      if (ended) cuts.ends.push_back(reader.offset());
      streamed = 0;
    }
  } sink{reader, cuts};
  while (reader.read(sink)) {
  }
  cuts.startsBehind.assign(cuts.starts.begin() + (cuts.starts.empty() ? 0 : 1), cuts.starts.end());
  // At the end, the reader has read past the last line end's line feed.
  if (cuts.ends.size() > cuts.startsBehind.size()) cuts.startsBehind.push_back(reader.offset());
  return cuts;
}

bool holds(const std::vector<std::uint64_t>& places, std::uint64_t offset) {
  return std::binary_search(places.begin(), places.end(), offset);
}

// What each look-up gives, worked out from the reader's cuts.
struct Expected {
  const ReaderCuts& cuts;
  std::uint64_t size;

  bool beginsLine(std::uint64_t offset) const {
    return offset == 0 || holds(cuts.ends, offset) || holds(cuts.startsBehind, offset);
  }
  Place lineStartAt(std::uint64_t offset, std::uint64_t bound) const {
    if (beginsLine(offset)) return offset;
    // The line whose first byte is the last start at or in front of the offset.
    const auto line = std::upper_bound(cuts.starts.begin(), cuts.starts.end(), offset) - 1;
    const auto k = static_cast<std::size_t>(line - cuts.starts.begin());
    if (k == 0) return offset <= bound ? Place(0) : std::nullopt;
    const std::uint64_t carriageReturn = cuts.ends[k - 1] - 1;
    return offset <= bound || carriageReturn >= offset - bound ? Place(*line) : std::nullopt;
  }
  Place lineEndFrom(std::uint64_t offset, std::uint64_t bound) const {
    const auto end = std::upper_bound(cuts.ends.begin(), cuts.ends.end(), offset);
    if (end == cuts.ends.end()) return std::nullopt;
    if (*end - 1 - offset >= bound || *end == size) return std::nullopt;
    return cuts.startsBehind[static_cast<std::size_t>(end - cuts.ends.begin())];
  }
  Place nextLineStart(std::uint64_t from, std::uint64_t limit, std::uint64_t floor) const {
    for (std::size_t i = 0; i < cuts.startsBehind.size(); ++i) {
      const std::uint64_t start = cuts.startsBehind[i];
      if (start >= from && cuts.ends[i] > floor) return start < limit ? Place(start) : std::nullopt;
    }
    return std::nullopt;
  }
};

std::string randomText(std::mt19937& random) {
  const auto kind = random() % 100;
  const std::size_t length = kind < 90   ? random() % 30
                             : kind < 99 ? 60 + random() % 5000
                                         : kReaderBuffer + random() % 3000;
  return std::string(length, static_cast<char>('a' + random() % 26));
}

std::string randomLog(std::mt19937& random, std::size_t size) {
  std::string log;
  while (log.size() < size) {
    switch (random() % 4) {
      case 0:
        log += '\r';
        break;
      case 1:
        log += '\n';
        break;
      case 2:
        log += "\r\n";
        break;
      default:
        log += randomText(random);
    }
  }
  return log;
}

// The offsets looked up: all of a short log's; of a long one, those around each end of the
// reader's buffer and a random share of the rest.
std::vector<std::uint64_t> offsetsOf(std::mt19937& random, std::uint64_t size) {
  std::vector<std::uint64_t> offsets;
  for (std::uint64_t at = 0; at <= size; ++at) {
    const std::uint64_t intoBuffer = at % kReaderBuffer;
    if (size < 20000 || intoBuffer < 80 || intoBuffer > kReaderBuffer - 80 || random() % 64 == 0)
      offsets.push_back(at);
  }
  return offsets;
}

void holdAgainstTheReader(const std::string& log, std::mt19937& random) {
  writeFile("LOG", log);
  File file(systemDisk(), "LOG", File::Mode::Read);
  const ReaderCuts cuts = cutsOf(file);
  const Expected expected{cuts, log.size()};
  for (const std::uint64_t offset : offsetsOf(random, log.size())) {
    SCOPED_TRACE("at " + std::to_string(offset));
    ASSERT_EQ(beginsLine(file, offset), expected.beginsLine(offset));
    for (const std::uint64_t bound : {1u, 2u, 5u, 64u, 4096u}) {
      SCOPED_TRACE("bound " + std::to_string(bound));
      ASSERT_EQ(lineStartAt(file, offset, bound), expected.lineStartAt(offset, bound));
      ASSERT_EQ(lineEndFrom(file, offset, bound), expected.lineEndFrom(offset, bound));
    }
    const std::uint64_t limit = std::min<std::uint64_t>(log.size(), offset + random() % 9000);
    // No floor, and one just in front of the offset, where it hides a CR.
    for (const std::uint64_t floor :
         {std::uint64_t{0}, offset - std::min<std::uint64_t>(offset, random() % 3)}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + ", floor " + std::to_string(floor));
      ASSERT_EQ(nextLineStart(file, offset, limit, floor),
                expected.nextLineStart(offset, limit, floor));
      ASSERT_EQ(nextLineStart(file, offset, log.size(), floor),
                expected.nextLineStart(offset, log.size(), floor));
    }
  }
}

TEST(LinePlaces, AreWhereTheReaderCutsShortLogs) {
  const TempDir dir;
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    holdAgainstTheReader(randomLog(random, 1 + random() % 6000), random);
  }
}

TEST(LinePlaces, AreWhereTheReaderCutsAcrossItsBuffer) {
  const TempDir dir;
  // The bytes on either side of the end of the reader's first buffer.
  const char* const kAtTheBufferEnd[] = {"a\r\nb",  "ab\r\n",   "a\r\n\n",
                                         "\r\rb\n", "\n\n\r\r", "\r\n\r\n"};
  std::uint32_t seed = 100;
  for (const char* bytes : kAtTheBufferEnd) {
    SCOPED_TRACE(std::string("around the buffer's end: ") + bytes);
    std::mt19937 random(++seed);
    std::string log = randomLog(random, 3 * kReaderBuffer);
    log.replace(kReaderBuffer - 2, 4, bytes);
    holdAgainstTheReader(log, random);
  }
}

TEST(LinePlaces, FollowTheRuleInSmallCases) {
  const TempDir dir;
  const auto in = [](const std::string& log) {
    writeFile("LOG", log);
    return File(systemDisk(), "LOG", File::Mode::Read);
  };
  {
    File log = in("a\r\nb\rc\nd\r");
    EXPECT_TRUE(beginsLine(log, 0));
    EXPECT_FALSE(beginsLine(log, 1));   // in front of the CR
    EXPECT_TRUE(beginsLine(log, 2));    // behind the CR, its LF not yet there
    EXPECT_TRUE(beginsLine(log, 3));    // behind CR LF
    EXPECT_TRUE(beginsLine(log, 5));    // behind a CR alone
    EXPECT_FALSE(beginsLine(log, 7));   // behind an LF alone
    EXPECT_TRUE(beginsLine(log, 9));    // at the end, behind a CR
    EXPECT_FALSE(beginsLine(log, 10));  // past the end
    EXPECT_EQ(lineStartBehind(log, 2), 3u);
    EXPECT_EQ(lineStartBehind(log, 5), 5u);
    EXPECT_EQ(lineStartBehind(log, 9), 9u);
    EXPECT_EQ(lineStartAt(log, 7, 100), Place(5));  // "c\nd" is one line
    EXPECT_EQ(lineStartAt(log, 7, 1), std::nullopt);
    EXPECT_EQ(lineStartAt(log, 1, 1), Place(0));
    EXPECT_EQ(lineEndFrom(log, 0, 100), Place(3));
    EXPECT_EQ(lineEndFrom(log, 5, 100), std::nullopt);  // its CR is the last byte yet
    EXPECT_EQ(lineEndFrom(log, 3, 2), Place(5));
    EXPECT_EQ(lineEndFrom(log, 3, 1), std::nullopt);  // its CR lies 1 byte on
    EXPECT_EQ(nextLineStart(log, 0, 10), Place(3));
    EXPECT_EQ(nextLineStart(log, 2, 10), Place(3));  // a line never starts on a CR's LF
    EXPECT_EQ(nextLineStart(log, 4, 10), Place(5));
    EXPECT_EQ(nextLineStart(log, 6, 9), std::nullopt);
    EXPECT_EQ(nextLineStart(log, 6, 10), Place(9));
    EXPECT_EQ(nextLineStart(log, 3, 10, 3), Place(5));  // the CR in front of the floor is none
  }
  {
    File log = in("\n\nx\n");  // line feeds alone end nothing
    for (std::uint64_t at = 1; at <= 4; ++at) EXPECT_FALSE(beginsLine(log, at)) << at;
    EXPECT_EQ(lineStartAt(log, 4, 100), Place(0));
    EXPECT_EQ(lineEndFrom(log, 0, 100), std::nullopt);
    EXPECT_EQ(nextLineStart(log, 0, 4), std::nullopt);
  }
}

}  // namespace
}  // namespace tallyx
