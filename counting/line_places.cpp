#include "counting/line_places.h"

#include <algorithm>
#include <array>
#include <string>

namespace tallyx {

bool beginsLine(File& file, std::uint64_t offset) {
  if (offset == 0) return true;
  char before[2] = {};
  const std::uint64_t from = offset >= 2 ? offset - 2 : 0;
  const std::size_t n = file.readAt(from, before, static_cast<std::size_t>(offset - from));
  if (n != offset - from) return false;
  const char last = before[n - 1];
  return endsLine(last) || (n == 2 && endsLine(before[0]) && belongsToLineEnd(last));
}

std::uint64_t lineStartBehind(File& file, std::uint64_t behindLineEnd) {
  char next = 0;
  const bool joined = file.readAt(behindLineEnd, &next, 1) == 1 && belongsToLineEnd(next);
  return behindLineEnd + (joined ? 1 : 0);
}

std::optional<std::uint64_t> lineStartAt(File& file, std::uint64_t offset, std::uint64_t bound) {
  if (beginsLine(file, offset)) return offset;
  const std::uint64_t from = offset > bound ? offset - bound : 0;
  std::string bytes(static_cast<std::size_t>(offset - from), '\0');
  bytes.resize(file.readAt(from, bytes.data(), bytes.size()));
  const auto lineEnd = std::find_if(bytes.rbegin(), bytes.rend(), endsLine);
  if (lineEnd == bytes.rend()) return from == 0 ? std::optional<std::uint64_t>(0) : std::nullopt;
  const auto behind = lineEnd.base();  // right behind the carriage return
  const bool joined = behind != bytes.end() && belongsToLineEnd(*behind);
  return from + static_cast<std::uint64_t>(behind - bytes.begin()) + (joined ? 1 : 0);
}

std::optional<std::uint64_t> lineEndFrom(File& file, std::uint64_t offset, std::uint64_t bound) {
  // One byte more than the bound, to see what stands behind a CR on its last byte.
  std::string bytes(static_cast<std::size_t>(bound) + 1, '\0');
  bytes.resize(file.readAt(offset, bytes.data(), bytes.size()));
  const auto lineEnd = std::find_if(bytes.begin(), bytes.end(), endsLine);
  if (lineEnd == bytes.end() || lineEnd + 1 == bytes.end()) return std::nullopt;
  const bool joined = belongsToLineEnd(*(lineEnd + 1));
  return offset + static_cast<std::uint64_t>(lineEnd - bytes.begin()) + 1 + (joined ? 1 : 0);
}

std::optional<std::uint64_t> nextLineStart(File& file, std::uint64_t from, std::uint64_t limit,
                                           std::uint64_t floor) {
  std::array<char, 4096> bytes;
  std::uint64_t at = std::max(floor, from < 2 ? 0 : from - 2);
  bool behindLineEnd = false;  // the byte in front of `at` ended a line
  // The line behind a line end begins at `start`: the one looked for, or past the limit.
  const auto found = [&](std::uint64_t start) { return start >= from || start >= limit; };
  const auto within = [&](std::uint64_t start) {
    return start < limit ? std::optional<std::uint64_t>(start) : std::nullopt;
  };
  while (at < limit) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), limit - at));
    const std::size_t got = file.readAt(at, bytes.data(), wanted);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      if (behindLineEnd) {
        behindLineEnd = false;
        const std::uint64_t start = at + i + (belongsToLineEnd(bytes[i]) ? 1 : 0);
        if (found(start)) return within(start);
      }
      behindLineEnd = endsLine(bytes[i]);
    }
    at += got;
  }
  // A carriage return on the last byte looked at: its line begins right behind it, should the
  // file end there.
  if (behindLineEnd && found(at)) return within(at);
  return std::nullopt;
}

}  // namespace tallyx
