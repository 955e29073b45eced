// Prints every field of a Tallyx.dat record as "Name value" lines, for the end-to-end
// scripts: counters as numbers (arrays as Name[n], bulletins, doors and hooks from 1, days by
// name, hours from 0), texts in quotes with their bytes escaped.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "record/stats_record.h"

using namespace tallyx;

namespace {

// Indexed like CallsByDay, whose first counter is Saturday's; another order would put the counts
// under the wrong days.
const char* const kDayNames[] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};

// Bytes outside 32 to 126 become \x and two hex digits. The backslash is escaped as well, as \x5C,
// so a backslash in the output can only begin an escape.
template <std::size_t N>
void printText(const char* name, const FixedText<N>& field) {
  std::string shown;
  for (char c : field) {
    // Where char is signed, a byte such as 0x84 would be negative: it would count as below 32 and
    // print as FFFFFF84.
    const auto byte = static_cast<unsigned char>(c);
    // The longest result is four characters and the terminating null.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, byte < 32 || byte > 126 || c == '\\' ? "\\x%02X" : "%c", byte);
    shown += escaped;
  }
  std::printf("%s \"%s\"\n", name, shown.c_str());
}

void printCounter(const std::string& name, Counter value) { std::printf("%s %d\n", name.c_str(), value); }

// The argument first shifts only the label, not the index: with first = 1, counters[0] is printed
// as Name[1].
template <std::size_t N>
void printCounters(const char* name, const std::array<Counter, N>& counters, std::size_t first) {
  for (std::size_t i = 0; i < N; ++i) printCounter(std::string(name) + "[" + std::to_string(i + first) + "]", counters[i]);
}

}  // namespace

int main(int argc, char** argv) {
  std::ifstream in(argc > 1 ? argv[1] : "Tallyx.dat", std::ios::binary);
  // A file that cannot be opened yields no bytes here, the same as an empty one.
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  RecordBytes raw{};
  // A short file fills the front of the record and the rest stays zero from the initialiser; bytes
  // beyond the record size are ignored.
  std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
  const StatsRecord r = decode(raw);

  printText("SetupDate", r.SetupDate);
  printText("SetupTime", r.SetupTime);
  printCounter("HighestDoor", r.HighestDoor);
  printCounter("HighestBulletin", r.HighestBulletin);
  printText("SysopFirstName", r.SysopFirstName);
  printText("SysopLastName", r.SysopLastName);
  printText("BbsName", r.BbsName);
  printText("Reserved", r.Reserved);
// The printed name is made from the field name itself, so the two cannot drift apart.
#define COUNTER(field) printCounter(#field, r.field)
  COUNTER(TotalLogons); COUNTER(LogonsLocal); COUNTER(Logons300); COUNTER(Logons1200);
  COUNTER(Logons2400); COUNTER(Logons4800); COUNTER(Logons9600); COUNTER(Logons14400);
  COUNTER(Logons19200); COUNTER(Logons38400);
  for (std::size_t d = 0; d < 7; ++d)
    printCounter(std::string("CallsByDay[") + kDayNames[d] + "]", r.CallsByDay[d]);
  printCounters("CallsByHour", r.CallsByHour, 0);
  COUNTER(LogoffNormal); COUNTER(LogoffDropped); COUNTER(LogoffExceeded); COUNTER(LogoffForced);
  COUNTER(LogoffNoActivity); COUNTER(LogoffBadPassword); COUNTER(UploadsTotal); COUNTER(DownloadsTotal);
  COUNTER(ZmodemUp); COUNTER(ZmodemDown); COUNTER(XmodemUp); COUNTER(XmodemDown); COUNTER(YmodemUp);
  COUNTER(YmodemDown); COUNTER(KermitUp); COUNTER(KermitDown); COUNTER(AsciiUp); COUNTER(AsciiDown);
  COUNTER(OtherUp); COUNTER(OtherDown); COUNTER(UploadFailures); COUNTER(DownloadFailures);
  COUNTER(SysopPages); COUNTER(NewsletterReads);
  printText("BulletinSetupDate", r.BulletinSetupDate);
  printText("BulletinSetupTime", r.BulletinSetupTime);
  // Counts and names share their numbering: BulletinReads[3] and BulletinNames[3] both come from
  // index 2. Doors and hooks follow the same rule.
  printCounters("BulletinReads", r.BulletinReads, 1);
  // The label is a temporary string that lives until the call returns, so its c_str() stays valid
  // inside printText.
  for (std::size_t n = 0; n < kBulletinCount; ++n)
    printText(("BulletinNames[" + std::to_string(n + 1) + "]").c_str(), r.BulletinNames[n]);
  printText("DoorSetupDate", r.DoorSetupDate);
  printText("DoorSetupTime", r.DoorSetupTime);
  printCounters("DoorUses", r.DoorUses, 1);
  for (std::size_t n = 0; n < kDoorCount; ++n)
    printText(("DoorNames[" + std::to_string(n + 1) + "]").c_str(), r.DoorNames[n]);
  printText("HookSetupDate", r.HookSetupDate);
  printText("HookSetupTime", r.HookSetupTime);
  printCounters("HookUses", r.HookUses, 1);
  COUNTER(DosDrops);
  for (std::size_t n = 0; n < kHookCount; ++n)
    printText(("HookNames[" + std::to_string(n + 1) + "]").c_str(), r.HookNames[n]);
#undef COUNTER
  return 0;
}
