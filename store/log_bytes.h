#pragma once
// A log known by its bytes, not by the file that holds them: where a stretch of it lies, how
// long it is and a checksum of it. A log copied and moved back, reached from the other
// platform or restored from a backup is the same log as long as its bytes are; one cut,
// rotated or rewritten is not. The journal and the resume point both name a log this way,
// and both store their numbers with the helpers below (64 bits, little-endian).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace tallyx {

// How much of the log's start names it, and how much in front of a place proves that the
// log still holds what lay there.
inline constexpr std::uint64_t kLogHeadLength = 1024;
inline constexpr std::uint64_t kLogTailLength = 4096;

struct LogBytes {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::uint64_t checksum = 0;
  bool operator==(const LogBytes&) const = default;
};

// FNV-1a, 64 bits: enough to tell a whole file from one cut short, and one log from another.
std::uint64_t checksumOf(std::string_view bytes);

// The bytes of `log` from `offset` on, `length` of them or up to its end.
LogBytes bytesOf(File& log, std::uint64_t offset, std::uint64_t length);
// The log's first bytes (all of them in a log shorter than kLogHeadLength), of a log of
// `size` bytes.
LogBytes headOf(File& log, std::uint64_t size);
// The bytes right in front of `offset`, at most kLogTailLength of them.
LogBytes tailBefore(File& log, std::uint64_t offset);
// Whether the log still holds those bytes where they lay.
bool stillHolds(File& log, const LogBytes& bytes);

void putNumber(std::string& out, std::uint64_t value);
// False, and nothing taken, when fewer than 8 bytes are left.
bool takeNumber(std::string_view& in, std::uint64_t& value);
void putLogBytes(std::string& out, const LogBytes& bytes);
bool takeLogBytes(std::string_view& in, LogBytes& bytes);

// A file's bytes followed by their checksum: whole, or none.
std::string sealed(std::string bytes);
// The bytes in front of the checksum when it matches them.
bool unseal(std::string_view& bytes);

}  // namespace tallyx
