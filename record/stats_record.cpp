#include "record/stats_record.h"

#include <cstring>
#include <type_traits>

namespace tallyx {
namespace {

// The layout of the record, field by field with its offset. encode(), decode() and
// fieldRanges() all walk this one list.
template <class Record, class Visit>
void forEachField(Record& r, Visit&& at) {
  at(0, r.SetupDate);
  at(10, r.SetupTime);
  at(15, r.HighestDoor);
  at(17, r.HighestBulletin);
  at(19, r.SysopFirstName);
  at(34, r.SysopLastName);
  at(54, r.BbsName);
  at(94, r.Reserved);
  at(102, r.TotalLogons);
  at(106, r.LogonsLocal);
  at(110, r.Logons300);
  at(114, r.Logons1200);
  at(118, r.Logons2400);
  at(122, r.Logons4800);
  at(126, r.Logons9600);
  at(130, r.Logons14400);
  at(134, r.Logons19200);
  at(138, r.Logons38400);
  at(142, r.CallsByDay);
  at(170, r.CallsByHour);
  at(266, r.LogoffNormal);
  at(270, r.LogoffDropped);
  at(274, r.LogoffExceeded);
  at(278, r.LogoffForced);
  at(282, r.LogoffNoActivity);
  at(286, r.LogoffBadPassword);
  at(290, r.UploadsTotal);
  at(294, r.DownloadsTotal);
  at(298, r.ZmodemUp);
  at(302, r.ZmodemDown);
  at(306, r.XmodemUp);
  at(310, r.XmodemDown);
  at(314, r.YmodemUp);
  at(318, r.YmodemDown);
  at(322, r.KermitUp);
  at(326, r.KermitDown);
  at(330, r.AsciiUp);
  at(334, r.AsciiDown);
  at(338, r.OtherUp);
  at(342, r.OtherDown);
  at(346, r.UploadFailures);
  at(350, r.DownloadFailures);
  at(354, r.SysopPages);
  at(358, r.NewsletterReads);
  at(362, r.BulletinSetupDate);
  at(372, r.BulletinSetupTime);
  at(377, r.BulletinReads);
  at(537, r.BulletinNames);
  at(1457, r.DoorSetupDate);
  at(1467, r.DoorSetupTime);
  at(1472, r.DoorUses);
  at(1672, r.DoorNames);
  at(2822, r.HookSetupDate);
  at(2832, r.HookSetupTime);
  at(2837, r.HookUses);
  at(2869, r.DosDrops);
  at(2873, r.HookNames);
}

template <class T>
constexpr bool kIsInteger = std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>;

template <class T>
std::size_t encodedSize(const T& field) {
  if constexpr (kIsInteger<T>) {
    return sizeof(T);
  } else if constexpr (std::is_same_v<typename T::value_type, char>) {
    return field.size();
  } else {
    return field.size() * encodedSize(field[0]);
  }
}

struct Writer {
  RecordBytes& bytes;
  template <class T>
  void operator()(std::size_t offset, const T& field) const {
    if constexpr (kIsInteger<T>) {
      auto value = static_cast<std::make_unsigned_t<T>>(field);
      for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[offset + i] = static_cast<char>(value & 0xFF);
        value = static_cast<decltype(value)>(value >> 8);
      }
    } else if constexpr (std::is_same_v<typename T::value_type, char>) {
      std::memcpy(bytes.data() + offset, field.data(), field.size());
    } else {
      for (const auto& element : field) {
        (*this)(offset, element);
        offset += encodedSize(element);
      }
    }
  }
};

struct Reader {
  const RecordBytes& bytes;
  template <class T>
  void operator()(std::size_t offset, T& field) const {
    if constexpr (kIsInteger<T>) {
      std::make_unsigned_t<T> value = 0;
      for (std::size_t i = sizeof(T); i-- > 0;) {
        value = static_cast<decltype(value)>((value << 8) | static_cast<std::uint8_t>(bytes[offset + i]));
      }
      field = static_cast<T>(value);
    } else if constexpr (std::is_same_v<typename T::value_type, char>) {
      std::memcpy(field.data(), bytes.data() + offset, field.size());
    } else {
      for (auto& element : field) {
        (*this)(offset, element);
        offset += encodedSize(element);
      }
    }
  }
};

}  // namespace

RecordBytes encode(const StatsRecord& record) {
  RecordBytes bytes{};
  forEachField(record, Writer{bytes});
  return bytes;
}

StatsRecord decode(const RecordBytes& bytes) {
  StatsRecord record;
  forEachField(record, Reader{bytes});
  return record;
}

std::vector<ByteRange> fieldRanges() {
  std::vector<ByteRange> ranges;
  const StatsRecord record;
  forEachField(record, [&](std::size_t offset, const auto& field) {
    ranges.push_back({offset, encodedSize(field)});
  });
  return ranges;
}

}  // namespace tallyx
