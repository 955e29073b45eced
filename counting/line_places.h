#pragma once
// Where the activity log's lines begin and end, looked up in the file at an offset: a
// carriage return ends a line, a line feed right behind it belongs to that line, and a line
// feed alone ends nothing. LogReader (log_reader.h) cuts its buffer by the same rule at its
// own speed and is held against these; every other look at a line's place is one of these.

#include <cstdint>
#include <optional>

#include "platform/file.h"

namespace tallyx {

// The rule, a byte at a time: what ends a line, and what belongs to that end when it stands
// right behind it.
constexpr bool endsLine(char byte) { return byte == '\r'; }
constexpr bool belongsToLineEnd(char byte) { return byte == '\n'; }

// Whether a line put at `offset` would be a line of its own: it is the file's start, or the
// bytes in front of it end with a carriage return or with CR LF. True right behind a CR whose
// line feed follows too, where bytes appended would begin a line; false past the file's end.
bool beginsLine(File& file, std::uint64_t offset);

// Where the line behind a carriage return begins, `behindLineEnd` being right behind it: there,
// or behind the line feed standing there.
std::uint64_t lineStartBehind(File& file, std::uint64_t behindLineEnd);

// Where the line that holds `offset` begins: `offset` itself where it begins a line
// (beginsLine); else behind the carriage return in front of it (and its line feed), looked for
// in the `bound` bytes in front of `offset`. None where that CR lies further back, unless those
// bytes reach the file's start, where the first line begins.
std::optional<std::uint64_t> lineStartAt(File& file, std::uint64_t offset, std::uint64_t bound);

// Where the first line end at or behind `offset` lies: right behind its carriage return, or
// behind the line feed there. None where no CR lies in the `bound` bytes from `offset`, or
// nothing stands behind it yet: its line feed may still be coming.
std::optional<std::uint64_t> lineEndFrom(File& file, std::uint64_t offset, std::uint64_t bound);

// The first line start behind a carriage return at or behind `from` and before `limit`; none
// where there is none. Only the bytes from `floor` on are looked at: a line is known to begin
// there, so a CR in front of it is none of the lines looked for. Reads no byte at or behind
// `limit`.
std::optional<std::uint64_t> nextLineStart(File& file, std::uint64_t from, std::uint64_t limit,
                                           std::uint64_t floor = 0);

}  // namespace tallyx
