#pragma once
// Where each field of the statistics record lies in its 3057 bytes. The one list of offsets:
// encoding, decoding and the counter groups are all taken from it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "record/stats_record.h"

namespace tallyx {
namespace layout {

// The layout of the record, field by field with its offset and its name, in record order.
// The names are those the manual gives the fields, and the columns of the history's CSV.
template <class Record, class Visit>
constexpr void forEachNamedField(Record& r, Visit&& at) {
  at(0, r.SetupDate, "SetupDate");
  at(10, r.SetupTime, "SetupTime");
  at(15, r.HighestDoor, "HighestDoor");
  at(17, r.HighestBulletin, "HighestBulletin");
  at(19, r.SysopFirstName, "SysopFirstName");
  at(34, r.SysopLastName, "SysopLastName");
  at(54, r.BbsName, "BbsName");
  at(94, r.Reserved, "Reserved");
  at(102, r.TotalLogons, "TotalLogons");
  at(106, r.LogonsLocal, "LogonsLocal");
  at(110, r.Logons300, "Logons300");
  at(114, r.Logons1200, "Logons1200");
  at(118, r.Logons2400, "Logons2400");
  at(122, r.Logons4800, "Logons4800");
  at(126, r.Logons9600, "Logons9600");
  at(130, r.Logons14400, "Logons14400");
  at(134, r.Logons19200, "Logons19200");
  at(138, r.Logons38400, "Logons38400");
  at(142, r.CallsByDay, "CallsByDay");
  at(170, r.CallsByHour, "CallsByHour");
  at(266, r.LogoffNormal, "LogoffNormal");
  at(270, r.LogoffDropped, "LogoffDropped");
  at(274, r.LogoffExceeded, "LogoffExceeded");
  at(278, r.LogoffForced, "LogoffForced");
  at(282, r.LogoffNoActivity, "LogoffNoActivity");
  at(286, r.LogoffBadPassword, "LogoffBadPassword");
  at(290, r.UploadsTotal, "UploadsTotal");
  at(294, r.DownloadsTotal, "DownloadsTotal");
  at(298, r.ZmodemUp, "ZmodemUp");
  at(302, r.ZmodemDown, "ZmodemDown");
  at(306, r.XmodemUp, "XmodemUp");
  at(310, r.XmodemDown, "XmodemDown");
  at(314, r.YmodemUp, "YmodemUp");
  at(318, r.YmodemDown, "YmodemDown");
  at(322, r.KermitUp, "KermitUp");
  at(326, r.KermitDown, "KermitDown");
  at(330, r.AsciiUp, "AsciiUp");
  at(334, r.AsciiDown, "AsciiDown");
  at(338, r.OtherUp, "OtherUp");
  at(342, r.OtherDown, "OtherDown");
  at(346, r.UploadFailures, "UploadFailures");
  at(350, r.DownloadFailures, "DownloadFailures");
  at(354, r.SysopPages, "SysopPages");
  at(358, r.NewsletterReads, "NewsletterReads");
  at(362, r.BulletinSetupDate, "BulletinSetupDate");
  at(372, r.BulletinSetupTime, "BulletinSetupTime");
  at(377, r.BulletinReads, "BulletinReads");
  at(537, r.BulletinNames, "BulletinNames");
  at(1457, r.DoorSetupDate, "DoorSetupDate");
  at(1467, r.DoorSetupTime, "DoorSetupTime");
  at(1472, r.DoorUses, "DoorUses");
  at(1672, r.DoorNames, "DoorNames");
  at(2822, r.HookSetupDate, "HookSetupDate");
  at(2832, r.HookSetupTime, "HookSetupTime");
  at(2837, r.HookUses, "HookUses");
  at(2869, r.DosDrops, "DosDrops");
  at(2873, r.HookNames, "HookNames");
}

// The same, field by field with its offset only.
template <class Record, class Visit>
constexpr void forEachField(Record& r, Visit&& at) {
  forEachNamedField(r, [&](std::size_t offset, auto& field, const char*) { at(offset, field); });
}

template <class T>
constexpr bool kIsInteger = std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>;

template <class T>
constexpr std::size_t encodedSize(const T& field) {
  if constexpr (kIsInteger<T>) {
    return sizeof(T);
  } else if constexpr (std::is_same_v<typename T::value_type, char>) {
    return field.size();
  } else {
    return field.size() * encodedSize(field[0]);
  }
}

// The bytes from the first byte of `first` to the last byte of `last`.
template <class First, class Last>
constexpr ByteRange fieldSpan(First StatsRecord::*first, Last StatsRecord::*last) {
  const StatsRecord record;
  std::size_t begin = 0;
  std::size_t end = 0;
  forEachField(record, [&](std::size_t offset, const auto& field) {
    const void* address = &field;
    if (address == &(record.*first)) begin = offset;
    if (address == &(record.*last)) end = offset + encodedSize(field);
  });
  return {begin, end - begin};
}

}  // namespace layout

// The four counter groups, each cleared as a whole by the setup utility.
inline constexpr ByteRange kGeneralCounters =
    layout::fieldSpan(&StatsRecord::TotalLogons, &StatsRecord::NewsletterReads);
inline constexpr ByteRange kBulletinCounters =
    layout::fieldSpan(&StatsRecord::BulletinReads, &StatsRecord::BulletinReads);
inline constexpr ByteRange kDoorCounters =
    layout::fieldSpan(&StatsRecord::DoorUses, &StatsRecord::DoorUses);
inline constexpr ByteRange kHookCounters =
    layout::fieldSpan(&StatsRecord::HookUses, &StatsRecord::DosDrops);

}  // namespace tallyx
