/*
 * Hashes stretches of a log chunk by chunk to compare them with a stored LogBytes, and packs
 * numbers into byte strings. Writers put their fields and seal last; readers unseal first, then
 * take the fields in the same order, each take shortening the view.
 */
#include "store/log_bytes.h"

#include <algorithm>

namespace tallyx {

namespace {

constexpr std::uint64_t kChecksumStart = 14695981039346656037ull;

// FNV-1a going on over `bytes` from the checksum of the bytes in front of them.
std::uint64_t checksumOn(std::uint64_t hash, std::string_view bytes) {
  // Without the cast a signed char above 0x7f would spread its sign over the upper bits and change
  // the checksum between platforms.
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

std::uint64_t checksumOf(std::string_view bytes) { return checksumOn(kChecksumStart, bytes); }

LogBytes bytesOf(File& log, std::uint64_t offset, std::uint64_t length) {
  std::uint64_t hash = kChecksumStart;
  char chunk[4096];
  std::uint64_t done = 0;
  while (done < length) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, length - done));
    const std::size_t n = log.readAt(offset + done, chunk, want);
    hash = checksumOn(hash, std::string_view(chunk, n));
    done += n;
    // A short read ends the stretch, and the length returned is what was read: 5000 asked of a
    // 4500-byte log gives 4096 + 404.
    if (n < want) break;
  }
  return {offset, done, hash};
}

LogBytes headOf(File& log, std::uint64_t size) {
  return bytesOf(log, 0, std::min(size, kLogHeadLength));
}

LogBytes tailBefore(File& log, std::uint64_t offset) {
  // Keeps the subtraction below from wrapping: offset 100 gives the 100 bytes from 0.
  const std::uint64_t length = std::min(offset, kLogTailLength);
  return bytesOf(log, offset - length, length);
}

bool stillHolds(File& log, const LogBytes& bytes) {
  // A log cut short differs in length already. A default LogBytes never matches, since no bytes
  // hash to kChecksumStart, not 0.
  return bytesOf(log, bytes.offset, bytes.length) == bytes;
}

void putNumber(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

bool takeNumber(std::string_view& in, std::uint64_t& value) {
  if (in.size() < 8) return false;
  value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(8);
  return true;
}

void putLogBytes(std::string& out, const LogBytes& bytes) {
  putNumber(out, bytes.offset);
  putNumber(out, bytes.length);
  putNumber(out, bytes.checksum);
}

// A failure part-way leaves the earlier numbers taken: of 20 bytes, 4 remain.
bool takeLogBytes(std::string_view& in, LogBytes& bytes) {
  return takeNumber(in, bytes.offset) && takeNumber(in, bytes.length) &&
         takeNumber(in, bytes.checksum);
}

std::string sealed(std::string bytes) {
  const std::uint64_t sum = checksumOf(bytes);
  putNumber(bytes, sum);
  return bytes;
}

bool unseal(std::string_view& bytes) {
  if (bytes.size() < 8) return false;
  // A view of its own, so that a mismatch leaves the caller's bytes untouched.
  std::string_view sum = bytes.substr(bytes.size() - 8);
  std::uint64_t expected = 0;
  takeNumber(sum, expected);
  if (checksumOf(bytes.substr(0, bytes.size() - 8)) != expected) return false;
  bytes.remove_suffix(8);
  return true;
}

}  // namespace tallyx
