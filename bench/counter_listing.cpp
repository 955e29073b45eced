/*
 * Turns a record into a flat list of name and value pairs. Single counters come from two tables
 * that pair a field's name with a pointer to the member, and the arrays are walked between and
 * after them with an index or a day in brackets. Nothing is filtered, so counters at zero are
 * listed too, and the order of the steps in namedCounters is the order of the result.
 */
#include "bench/counter_listing.h"

#include <array>

namespace tallyx {
namespace {

struct NamedCounter {
  const char* name;
  Counter StatsRecord::*field;
};

// The name is the field's own spelling, made by the # operator, so the name and the member pointer
// of an entry cannot disagree.
#define TALLYX_COUNTER(field) NamedCounter{#field, &StatsRecord::field}
const std::array kLogonCounters = {
    TALLYX_COUNTER(TotalLogons), TALLYX_COUNTER(LogonsLocal), TALLYX_COUNTER(Logons300),
    TALLYX_COUNTER(Logons1200),  TALLYX_COUNTER(Logons2400),  TALLYX_COUNTER(Logons4800),
    TALLYX_COUNTER(Logons9600),  TALLYX_COUNTER(Logons14400), TALLYX_COUNTER(Logons19200),
    TALLYX_COUNTER(Logons38400)};
const std::array kEventCounters = {
    TALLYX_COUNTER(LogoffNormal),     TALLYX_COUNTER(LogoffDropped),    TALLYX_COUNTER(LogoffExceeded),
    TALLYX_COUNTER(LogoffForced),     TALLYX_COUNTER(LogoffNoActivity), TALLYX_COUNTER(LogoffBadPassword),
    TALLYX_COUNTER(UploadsTotal),     TALLYX_COUNTER(DownloadsTotal),   TALLYX_COUNTER(ZmodemUp),
    TALLYX_COUNTER(ZmodemDown),       TALLYX_COUNTER(XmodemUp),         TALLYX_COUNTER(XmodemDown),
    TALLYX_COUNTER(YmodemUp),         TALLYX_COUNTER(YmodemDown),       TALLYX_COUNTER(KermitUp),
    TALLYX_COUNTER(KermitDown),       TALLYX_COUNTER(AsciiUp),          TALLYX_COUNTER(AsciiDown),
    TALLYX_COUNTER(OtherUp),          TALLYX_COUNTER(OtherDown),        TALLYX_COUNTER(UploadFailures),
    TALLYX_COUNTER(DownloadFailures), TALLYX_COUNTER(SysopPages),       TALLYX_COUNTER(NewsletterReads)};
#undef TALLYX_COUNTER

// The position is the index into CallsByDay: 0 is Saturday, 6 is Friday. Reordering the names
// would list counts under the wrong day.
const std::array<const char*, 7> kDayNames = {"Saturday", "Sunday",   "Monday", "Tuesday",
                                              "Wednesday", "Thursday", "Friday"};

// `first` is the number shown for element 0: with 1, element 4 of BulletinReads is listed as
// BulletinReads[5].
template <std::size_t N>
void addArray(std::vector<std::pair<std::string, Counter>>& out, const char* name,
              const std::array<Counter, N>& counters, int first) {
  for (std::size_t i = 0; i < N; ++i) {
    out.emplace_back(std::string(name) + "[" + std::to_string(static_cast<int>(i) + first) + "]", counters[i]);
  }
}

}  // namespace

std::vector<std::pair<std::string, Counter>> namedCounters(const StatsRecord& r) {
  std::vector<std::pair<std::string, Counter>> out;
  for (const NamedCounter& c : kLogonCounters) out.emplace_back(c.name, r.*c.field);
  for (std::size_t d = 0; d < kDayNames.size(); ++d) {
    out.emplace_back(std::string("CallsByDay[") + kDayNames[d] + "]", r.CallsByDay[d]);
  }
  addArray(out, "CallsByHour", r.CallsByHour, 0);
  for (const NamedCounter& c : kEventCounters) out.emplace_back(c.name, r.*c.field);
  addArray(out, "BulletinReads", r.BulletinReads, 1);
  addArray(out, "DoorUses", r.DoorUses, 1);
  addArray(out, "HookUses", r.HookUses, 1);
  out.emplace_back("DosDrops", r.DosDrops);
  return out;
}

}  // namespace tallyx
