#pragma once
// A small terminal for tests: it replays what a program sent (cursor positions, SGR colours,
// erase, UTF-8 text) onto a grid, so a test can compare cells with what the sysop sees.
// Anything it does not understand fails the test: the programs send nothing else.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "common/cp437.h"
#include "console/screen.h"

namespace tallyx::testkit {

struct TerminalCell {
  std::string glyph = " ";
  int fg = 37;  // SGR colour numbers
  int bg = 40;
};

class VirtualTerminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = escape(bytes, i);
      } else if (c == '\r') {
        column_ = 1;
        ++i;
      } else if (c == '\n') {
        if (row_ < kRows) ++row_;
        ++i;
      } else {
        ASSERT_GE(c, 0x20) << "raw control byte " << int(c) << " sent to the terminal";
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        put(std::string(bytes.substr(i, length)));
        i += length;
      }
    }
  }

  const TerminalCell& cell(int row, int column) const {
    return cells_[placeOf(row)][placeOf(column)];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }

  // The CP437 byte whose glyph the cell shows.
  std::uint8_t byteAt(int row, int column) const {
    static const std::map<std::string, std::uint8_t> reverse = [] {
      std::map<std::string, std::uint8_t> table;
      for (int b = 255; b >= 0; --b) table[std::string(cp437Glyph(static_cast<std::uint8_t>(b)))] = static_cast<std::uint8_t>(b);
      table[" "] = ' ';
      return table;
    }();
    return reverse.at(cell(row, column).glyph);
  }

 private:
  // Where a row or column, counted from 1, lies in the table of cells.
  static std::size_t placeOf(int fromOne) { return static_cast<std::size_t>(fromOne - 1); }

  void put(std::string glyph) {
    if (wrapPending_) {
      column_ = 1;
      if (row_ < kRows) ++row_;
      wrapPending_ = false;
    }
    cells_[placeOf(row_)][placeOf(column_)] = TerminalCell{std::move(glyph), fg_, bg_};
    if (column_ == kColumns) {
      wrapPending_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    EXPECT_LT(i + 1, bytes.size());
    EXPECT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) ++end;
    const std::string params(bytes.substr(i + 2, end - i - 2));
    const char final = end < bytes.size() ? bytes[end] : '?';
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t semi = params.find(';', start);
      if (semi == std::string::npos) semi = params.size();
      const std::string part = params.substr(start, semi - start);
      numbers.push_back(part.empty() ? 0 : std::stoi(part));
      start = semi + 1;
    }
    wrapPending_ = false;
    switch (final) {
      case 'H':
        row_ = std::max(1, std::min(kRows, numbers.size() > 0 && numbers[0] ? numbers[0] : 1));
        column_ = std::max(1, std::min(kColumns, numbers.size() > 1 && numbers[1] ? numbers[1] : 1));
        break;
      case 'J':
        EXPECT_EQ(numbers[0], 2);
        for (auto& line : cells_) line.fill(TerminalCell{" ", fg_, bg_});
        break;
      case 'm':
        for (int n : numbers) {
          if (n == 0) {
            fg_ = 37;
            bg_ = 40;
          } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
            fg_ = n;
          } else if (n >= 40 && n <= 47) {
            bg_ = n;
          } else {
            ADD_FAILURE() << "unexpected SGR " << n;
          }
        }
        break;
      default:
        ADD_FAILURE() << "unexpected sequence ending in " << final;
    }
    return end + 1;
  }

  // Each cell by its own default (no "{}": clang 14 crashes building that initializer).
  std::array<std::array<TerminalCell, kColumns>, kRows> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  int fg_ = 37;
  int bg_ = 40;
};

}  // namespace tallyx::testkit
