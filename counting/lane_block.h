#pragma once
// The matcher follows eight stretches of lines side by side. A step of all eight takes its
// eight bytes from one word, so that the bytes cost no load and no pointer of their own, and
// the eight states stay in registers: the stretches' next bytes are first laid side by side,
// a block of steps at a time (byte i of every stretch in word i). The states each reaches in
// a block are then looked at together, for those that need a second look.
//
// Each has a form for any processor and one with SSE2 where the processor has it (every
// x86-64, so chosen while compiling, as for the line ends); the two give the same.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyx {

inline constexpr std::size_t kLanes = 8;       // stretches side by side
inline constexpr std::size_t kLaneBlock = 64;  // steps a block

// Byte i of lane k into bits 8k to 8k + 7 of words[i], for the first `steps` bytes of each.
inline void interleaveLanesPortable(const std::uint8_t* const* lanes, std::size_t steps,
                                    std::uint64_t* words) {
  for (std::size_t i = 0; i < steps; ++i) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < kLanes; ++k) word |= std::uint64_t{lanes[k][i]} << (8 * k);
    words[i] = word;
  }
}

// The same for a whole block (kLaneBlock bytes of each lane): sixteen bytes of each lane at
// a time, laid side by side by three rounds of unpacking, bytes, then pairs, then fours.
inline void interleaveLanes(const std::uint8_t* const* lanes, std::uint64_t* words) {
#if defined(__SSE2__)
  static_assert(kLanes == 8 && kLaneBlock % 16 == 0);
  for (std::size_t at = 0; at < kLaneBlock; at += 16) {
    __m128i r[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k)
      r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[k] + at));
    // Lanes 2j and 2j + 1 byte by byte: bytes 0-7 in a[2j], 8-15 in a[2j + 1].
    __m128i a[kLanes];
    for (std::size_t j = 0; j < kLanes; j += 2) {
      a[j] = _mm_unpacklo_epi8(r[j], r[j + 1]);
      a[j + 1] = _mm_unpackhi_epi8(r[j], r[j + 1]);
    }
    // Lanes 0-3 and 4-7 pair by pair, four bytes to each: bytes 0-3, 4-7, 8-11, 12-15.
    const __m128i b[kLanes] = {
        _mm_unpacklo_epi16(a[0], a[2]), _mm_unpackhi_epi16(a[0], a[2]),
        _mm_unpacklo_epi16(a[1], a[3]), _mm_unpackhi_epi16(a[1], a[3]),
        _mm_unpacklo_epi16(a[4], a[6]), _mm_unpackhi_epi16(a[4], a[6]),
        _mm_unpacklo_epi16(a[5], a[7]), _mm_unpackhi_epi16(a[5], a[7]),
    };
    // All eight lanes, two bytes to each register: words at + 2j and at + 2j + 1.
    for (std::size_t j = 0; j < 4; ++j) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(words + at + 4 * j),
                       _mm_unpacklo_epi32(b[j], b[j + 4]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(words + at + 4 * j + 2),
                       _mm_unpackhi_epi32(b[j], b[j + 4]));
    }
  }
#else
  interleaveLanesPortable(lanes, kLaneBlock, words);
#endif
}

// Bit i for each of a lane's kLaneBlock states, states[i], that is at least `threshold`.
inline std::uint64_t stepsAtOrAbovePortable(const std::uint16_t* states, std::uint16_t threshold) {
  std::uint64_t steps = 0;
  for (std::size_t i = 0; i < kLaneBlock; ++i) steps |= std::uint64_t{states[i] >= threshold} << i;
  return steps;
}

inline std::uint64_t stepsAtOrAbove(const std::uint16_t* states, std::uint16_t threshold) {
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi16(static_cast<short>(threshold));
  const __m128i zero = _mm_setzero_si128();
  // threshold - state, stopping at 0, is 0 just where the state is at least the threshold.
  auto atOrAbove = [&](std::size_t i) {
    __m128i eight;
    std::memcpy(&eight, states + i, sizeof eight);
    return _mm_cmpeq_epi16(_mm_subs_epu16(limit, eight), zero);
  };
  std::uint64_t steps = 0;
  for (std::size_t i = 0; i < kLaneBlock; i += 16) {
    const __m128i sixteen = _mm_packs_epi16(atOrAbove(i), atOrAbove(i + 8));
    steps |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(sixteen))} << i;
  }
  return steps;
#else
  return stepsAtOrAbovePortable(states, threshold);
#endif
}

}  // namespace tallyx
