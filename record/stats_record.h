#pragma once
// The statistics record: the one 3057-byte record of Tallyx.dat that the three programs
// share. Every field has its fixed offset; encode() and decode() place each one explicitly,
// little-endian, so the bytes are the same on any machine.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text.h"

namespace tallyx {

inline constexpr std::size_t kRecordSize = 3057;
inline constexpr int kBulletinCount = 40;
inline constexpr int kDoorCount = 50;
inline constexpr int kHookCount = 8;
inline constexpr int kNameWidth = 23;

// N bytes of CP437 text, blank-filled; zero bytes where nothing was ever written.
template <std::size_t N>
using FixedText = std::array<char, N>;

template <std::size_t N>
std::string text(const FixedText<N>& field) {
  return std::string(field.data(), N);
}

// Stores `value` by the one rule of fixed-width text: blank-filled on the right, or cut.
template <std::size_t N>
void store(FixedText<N>& field, std::string_view value) {
  const std::string stored = fixedWidth(value, N);
  std::copy(stored.begin(), stored.end(), field.begin());
}

using Counter = std::int32_t;

// No program checks a counter for overflow. Sums are taken modulo 2^32, as the PC's 32-bit
// registers took them, so that a counter at its limit wraps instead of being undefined.
inline Counter wrappingAdd(Counter a, Counter b) {
  return static_cast<Counter>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline Counter wrappingSubtract(Counter a, Counter b) {
  return static_cast<Counter>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline void increment(Counter& counter) { counter = wrappingAdd(counter, 1); }
inline void decrement(Counter& counter) { counter = wrappingAdd(counter, -1); }

// Days in record order: Saturday first.
enum Weekday { kSaturday, kSunday, kMonday, kTuesday, kWednesday, kThursday, kFriday };

struct StatsRecord {
  FixedText<10> SetupDate{};
  FixedText<5> SetupTime{};
  std::int16_t HighestDoor = 0;
  std::int16_t HighestBulletin = 0;
  FixedText<15> SysopFirstName{};
  FixedText<20> SysopLastName{};
  FixedText<40> BbsName{};
  std::array<char, 8> Reserved{};

  Counter TotalLogons = 0;
  Counter LogonsLocal = 0;
  Counter Logons300 = 0;
  Counter Logons1200 = 0;
  Counter Logons2400 = 0;
  Counter Logons4800 = 0;
  Counter Logons9600 = 0;
  Counter Logons14400 = 0;
  Counter Logons19200 = 0;
  Counter Logons38400 = 0;
  std::array<Counter, 7> CallsByDay{};
  std::array<Counter, 24> CallsByHour{};
  Counter LogoffNormal = 0;
  Counter LogoffDropped = 0;
  Counter LogoffExceeded = 0;
  Counter LogoffForced = 0;
  Counter LogoffNoActivity = 0;
  Counter LogoffBadPassword = 0;
  Counter UploadsTotal = 0;
  Counter DownloadsTotal = 0;
  Counter ZmodemUp = 0;
  Counter ZmodemDown = 0;
  Counter XmodemUp = 0;
  Counter XmodemDown = 0;
  Counter YmodemUp = 0;
  Counter YmodemDown = 0;
  Counter KermitUp = 0;
  Counter KermitDown = 0;
  Counter AsciiUp = 0;
  Counter AsciiDown = 0;
  Counter OtherUp = 0;
  Counter OtherDown = 0;
  Counter UploadFailures = 0;
  Counter DownloadFailures = 0;
  Counter SysopPages = 0;
  Counter NewsletterReads = 0;

  FixedText<10> BulletinSetupDate{};
  FixedText<5> BulletinSetupTime{};
  std::array<Counter, kBulletinCount> BulletinReads{};
  std::array<FixedText<kNameWidth>, kBulletinCount> BulletinNames{};

  FixedText<10> DoorSetupDate{};
  FixedText<5> DoorSetupTime{};
  std::array<Counter, kDoorCount> DoorUses{};
  std::array<FixedText<kNameWidth>, kDoorCount> DoorNames{};

  FixedText<10> HookSetupDate{};
  FixedText<5> HookSetupTime{};
  std::array<Counter, kHookCount> HookUses{};
  Counter DosDrops = 0;
  std::array<FixedText<kNameWidth>, kHookCount> HookNames{};

  bool operator==(const StatsRecord&) const = default;
};

using RecordBytes = std::array<char, kRecordSize>;

RecordBytes encode(const StatsRecord& record);
StatsRecord decode(const RecordBytes& bytes);

struct ByteRange {
  std::size_t offset;
  std::size_t size;
};

}  // namespace tallyx
