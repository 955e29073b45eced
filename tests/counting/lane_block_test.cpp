// The matcher's lanes: their bytes laid side by side and the states needing a second look
// picked out, in both forms, and the lines scanned side by side against each line alone.

#include "counting/lane_block.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "counting/text_matcher.h"

namespace tallyx {
namespace {

// Eight lanes of a block each, at other offsets of one buffer (so that none is aligned like
// another), random bytes of every value.
struct Lanes {
  std::vector<std::uint8_t> bytes;
  std::array<const std::uint8_t*, kLanes> at{};

  explicit Lanes(unsigned seed) : bytes(kLanes * (kLaneBlock + 7)) {
    std::mt19937 random(seed);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    for (std::size_t k = 0; k < kLanes; ++k) at[k] = bytes.data() + k * (kLaneBlock + 7) + k % 7;
  }
};

TEST(LaneBlock, BothFormsPutByteIOfLaneKIntoByteKOfWordI) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    const Lanes lanes(seed);
    std::array<std::uint64_t, kLaneBlock> vector{}, portable{};
    interleaveLanes(lanes.at.data(), vector.data());
    interleaveLanesPortable(lanes.at.data(), kLaneBlock, portable.data());
    for (std::size_t i = 0; i < kLaneBlock; ++i) {
      for (std::size_t k = 0; k < kLanes; ++k) {
        const auto expected = lanes.at[k][i];
        EXPECT_EQ((vector[i] >> (8 * k)) & 0xff, expected) << "step " << i << " lane " << k;
        EXPECT_EQ((portable[i] >> (8 * k)) & 0xff, expected) << "step " << i << " lane " << k;
      }
    }
    // A short block: the words behind its steps are left as they were.
    std::array<std::uint64_t, kLaneBlock> shorter;
    shorter.fill(0x5a5a5a5a5a5a5a5au);
    interleaveLanesPortable(lanes.at.data(), 13, shorter.data());
    for (std::size_t i = 0; i < kLaneBlock; ++i)
      EXPECT_EQ(shorter[i], i < 13 ? portable[i] : 0x5a5a5a5a5a5a5a5au) << i;
  }
}

TEST(LaneBlock, BothFormsMarkExactlyTheStatesAtOrAboveTheThreshold) {
  // Thresholds on both sides of the sign bit of 16 bits, where a signed compare goes wrong,
  // and states right next to each.
  for (const std::uint16_t threshold :
       {std::uint16_t{1}, std::uint16_t{300}, std::uint16_t{0x7fff}, std::uint16_t{0x8000},
        std::uint16_t{0x8001}, std::uint16_t{0xffff}}) {
    const std::array<std::uint16_t, 7> near = {0,         static_cast<std::uint16_t>(threshold - 1),
                                               threshold, static_cast<std::uint16_t>(threshold + 1),
                                               0x7fff,    0x8000,
                                               0xffff};
    std::mt19937 random(threshold);
    for (int round = 0; round < 200; ++round) {
      std::array<std::uint16_t, kLaneBlock> states{};
      std::uint64_t expected = 0;
      for (std::size_t i = 0; i < kLaneBlock; ++i) {
        states[i] = near[random() % near.size()];
        if (states[i] >= threshold) expected |= std::uint64_t{1} << i;
      }
      EXPECT_EQ(stepsAtOrAbove(states.data(), threshold), expected) << threshold;
      EXPECT_EQ(stepsAtOrAbovePortable(states.data(), threshold), expected) << threshold;
    }
  }
}

std::vector<std::size_t> idsOf(const TextSet& set) {
  std::vector<std::size_t> ids;
  set.forEach([&ids](std::size_t id) { ids.push_back(id); });
  return ids;
}

// Lines laid one behind the other, each ended by a carriage return (some also by a line feed,
// which is then no part of the next line), and where each lies.
struct Batch {
  std::string bytes;
  std::vector<TextMatcher::LineSpan> spans;

  void add(const std::string& line, bool lineFeed) {
    const auto begin = static_cast<std::uint32_t>(bytes.size());
    bytes += line;
    spans.push_back({begin, static_cast<std::uint32_t>(bytes.size())});
    bytes += lineFeed ? "\r\n" : "\r";
  }
  std::vector<TextSet> scan(const TextMatcher& matcher) const {
    std::vector<TextSet> found(spans.size());
    matcher.scanLines(bytes.data(), spans.data(), spans.size(), found.data());
    return found;
  }
};

TEST(LaneBlock, LinesScannedSideBySideHoldTheirOwnTextsOnly) {
  const TextMatcher matcher({"AB", "BC", "ABCD", "X"});
  // Ten times over, so that each lane holds several lines.
  Batch batch;
  for (int copy = 0; copy < 10; ++copy)
    for (const char* line : {"zabcdz", "", "bc", "ZZZ", "aXb", "A", "B"}) batch.add(line, copy % 2);
  const std::vector<TextSet> found = batch.scan(matcher);
  // By hand: "ABCD" holds AB, BC and ABCD; a text is never found across a line end ("A" and "B").
  const std::vector<std::vector<std::size_t>> expected = {{0, 1, 2}, {}, {1}, {}, {3}, {}, {}};
  ASSERT_EQ(found.size(), 10 * expected.size());
  for (std::size_t n = 0; n < found.size(); ++n)
    EXPECT_EQ(idsOf(found[n]), expected[n % expected.size()]) << n;
}

// Batches of every size up to the reader's largest, lines of very unequal lengths (so that
// some lanes run past the others, or hold no line at all), texts across every block edge.
TEST(LaneBlock, LinesScannedSideBySideFindWhatEachFindsAlone) {
  const std::vector<std::string> texts = {"AB", "BAD", "DAB", " A", "ABBA", "D", "BB A"};
  const TextMatcher matcher(texts);
  std::mt19937 random(27);
  const std::string alphabet = "ABDab \n.";
  for (const std::size_t lines : {1u, 2u, 7u, 8u, 9u, 15u, 64u, 333u, 1024u}) {
    for (int round = 0; round < 4; ++round) {
      Batch batch;
      std::vector<std::string> each;
      for (std::size_t n = 0; n < lines; ++n) {
        const std::size_t length = random() % 11 == 0 ? random() % 3000 : random() % 90;
        std::string line;
        for (std::size_t i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
        batch.add(line, random() % 2 == 0);
        each.push_back(line);
      }
      const std::vector<TextSet> found = batch.scan(matcher);
      for (std::size_t n = 0; n < lines; ++n) {
        TextMatcher::Scan alone(matcher);
        alone.feed(each[n]);
        ASSERT_EQ(idsOf(found[n]), idsOf(alone.found())) << lines << " lines, line " << n;
      }
    }
  }
}

}  // namespace
}  // namespace tallyx
