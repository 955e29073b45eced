#pragma once
// Where the carriage returns lie in a block of 64 bytes, as the bits of one word: bit n for
// byte n. The reader cuts a buffer into lines one block at a time, so that finding the next
// line end is one bit scan, and only a block without one more costs a branch that the data
// decides.

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyx {

inline constexpr std::size_t kLineEndBlock = 64;

// Any processor: eight bytes at a time in a word, each carriage return turned into its byte's
// top bit without a carry between bytes, the eight top bits then gathered by one
// multiplication. Byte by byte where words are not little-endian.
inline std::uint64_t carriageReturnBitsPortable(const char* block) {
  std::uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
    constexpr std::uint64_t kAllCr = 0x0d0d0d0d0d0d0d0du;
    constexpr std::uint64_t kGather = 0x0102040810204080u;
    for (std::size_t at = 0; at < kLineEndBlock; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, block + at, sizeof word);
      const std::uint64_t x = word ^ kAllCr;  // a carriage return's byte is now zero
      const std::uint64_t zeroTops = ~(((x & kLow7) + kLow7) | x | kLow7);
      bits |= (((zeroTops >> 7) * kGather) >> 56) << at;
    }
  } else {
    for (std::size_t at = 0; at < kLineEndBlock; ++at)
      bits |= std::uint64_t{block[at] == '\r'} << at;
  }
  return bits;
}

// The same, sixteen bytes at a compare with SSE2 where the processor has it (every x86-64).
inline std::uint64_t carriageReturnBits(const char* block) {
#if defined(__SSE2__)
  const __m128i lineEnd = _mm_set1_epi8('\r');
  std::uint64_t bits = 0;
  for (std::size_t at = 0; at < kLineEndBlock; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineEnd)));
    bits |= std::uint64_t{found} << at;
  }
  return bits;
#else
  return carriageReturnBitsPortable(block);
#endif
}

// The carriage returns of the first `size` bytes, fewer than a block (the buffer's last).
inline std::uint64_t carriageReturnBits(const char* bytes, std::size_t size) {
  std::uint64_t bits = 0;
  for (std::size_t at = 0; at < size; ++at) bits |= std::uint64_t{bytes[at] == '\r'} << at;
  return bits;
}

}  // namespace tallyx
