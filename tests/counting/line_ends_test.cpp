// The line ends of a block, in both forms, and the reader that cuts its buffer by them.

#include "counting/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "counting/log_reader.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

// Bit n for each byte n that is a carriage return, one byte at a time.
std::uint64_t endsByHand(const std::string& block) {
  std::uint64_t bits = 0;
  for (std::size_t n = 0; n < block.size(); ++n)
    if (block[n] == '\r') bits |= std::uint64_t{1} << n;
  return bits;
}

// Blocks a word at a time can get wrong: a carriage return next to the bytes one bit away from
// it and to its value with the top bit set, a borrow or carry running into the next byte, at
// every place and in every word, and random blocks of those bytes.
std::vector<std::string> trickyBlocks() {
  const std::string near = std::string("\r\x0c\x0e\x8d\x00\xff\x01\x7f\n", 9);
  std::vector<std::string> blocks;
  for (const char filler : near) {
    for (std::size_t at = 0; at < kLineEndBlock; ++at) {
      std::string block(kLineEndBlock, filler);
      block[at] = '\r';
      blocks.push_back(block);
      block.assign(kLineEndBlock, '\r');
      block[at] = filler;
      blocks.push_back(block);
    }
  }
  std::mt19937 random(20);
  for (int n = 0; n < 2000; ++n) {
    std::string block(kLineEndBlock, ' ');
    for (char& c : block) c = near[random() % near.size()];
    blocks.push_back(block);
  }
  return blocks;
}

TEST(LineEnds, EveryFormFindsExactlyTheCarriageReturnsOfABlock) {
  for (const std::string& block : trickyBlocks()) {
    const std::uint64_t expected = endsByHand(block);
    EXPECT_EQ(carriageReturnBitsPortable(block.data()), expected);
    EXPECT_EQ(carriageReturnBits(block.data()), expected);
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{37}, std::size_t{63}})
      EXPECT_EQ(carriageReturnBits(block.data(), size), endsByHand(block.substr(0, size)));
  }
}

// Lines as the reader must cut them: up to a CR, one LF right behind it skipped.
std::vector<std::string> splitByHand(const std::string& log) {
  std::vector<std::string> lines;
  std::string line;
  bool afterCr = false;
  for (const char c : log) {
    if (afterCr && c == '\n') {
      afterCr = false;
      continue;
    }
    afterCr = c == '\r';
    if (afterCr) {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct Collected {
  std::vector<std::string> lines;
  std::string streamed;
  void wholeLines(std::span<const std::string_view> batch) {
    for (const std::string_view line : batch) lines.emplace_back(line);
  }
  void linePiece(std::string_view piece) { streamed += piece; }
  void lineEnded() {
    lines.push_back(streamed);
    streamed.clear();
  }
};

// Lines of every length around the block's, ended by CR LF, by CR alone, by CR CR LF, with
// lone LFs and bytes near a CR's value in them, so that line ends fall at every place of a
// block, on its edges, and a line feed to skip at the first byte of the next one.
TEST(LineEnds, TheReaderCutsLinesAtEveryPlaceOfABlockAsAByteLoopDoes) {
  testkit::TempDir dir;
  const std::vector<std::string> ends = {"\r\n", "\r", "\r\r\n", "\n\r"};
  std::mt19937 random(1994);
  std::string log;
  for (int line = 0; line < 6000; ++line) {
    const std::size_t length = random() % 150;
    for (std::size_t n = 0; n < length; ++n) log += "A\x8d\x0c\n "[random() % 5];
    log += ends[random() % ends.size()];
  }
  log += std::string(3 * kLineEndBlock, 'z');  // and one without its end
  testkit::writeFile("LOG", log);
  File file(systemDisk(), "LOG", File::Mode::Read);
  LogReader reader(file);
  Collected collected;
  while (reader.read(collected)) {
  }
  EXPECT_EQ(collected.lines, splitByHand(log));
}

}  // namespace
}  // namespace tallyx
