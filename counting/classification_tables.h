#pragma once
// What the reporter looks for in a log line and which counter each text moves: the speed,
// day and hour tables (the first row that matches decides), the event tests (every one that
// matches counts) and the protocol, bulletin, door and menu-hook tests they lead to.

#include <array>
#include <cstddef>
#include <string_view>

#include "record/stats_record.h"

namespace tallyx {

using CounterField = Counter StatsRecord::*;

// A text made from a number ("BULLETIN #7 READ"), or any text of the tables, in a buffer of
// its own so that the texts can be made and looked at while compiling.
struct TableText {
  std::array<char, 32> bytes{};
  std::size_t size = 0;

  static constexpr TableText of(std::string_view text) {
    TableText made;
    for (const char c : text) made.bytes[made.size++] = c;
    return made;
  }
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// `before`, the number in at least `digits` digits, then `after`.
constexpr TableText numberedText(std::string_view before, int number, std::string_view after,
                                 int digits = 1) {
  TableText made = TableText::of(before);
  char reversed[12] = {};
  int count = 0;
  for (; number > 0 || count < digits; number /= 10)
    reversed[count++] = static_cast<char>('0' + number % 10);
  while (count > 0) made.bytes[made.size++] = reversed[--count];
  for (const char c : after) made.bytes[made.size++] = c;
  return made;
}

struct SpeedRow {
  std::array<std::string_view, 2> texts;  // either matches; an empty text matches nothing
  CounterField counter;
};
inline constexpr std::array<SpeedRow, 9> kSpeedTable = {{
    {{"LOCALLY", ""}, &StatsRecord::LogonsLocal},
    {{"300 BAUD", "300 BPS"}, &StatsRecord::Logons300},
    {{"1200 BAUD", "1200 BPS"}, &StatsRecord::Logons1200},
    {{"2400 BAUD", "2400 BPS"}, &StatsRecord::Logons2400},
    {{"4800 BAUD", "4800 BPS"}, &StatsRecord::Logons4800},
    {{"9600 BAUD", "9600 BPS"}, &StatsRecord::Logons9600},
    {{"14400 BAUD", "14400 BPS"}, &StatsRecord::Logons14400},
    {{"19200 BAUD", "19200 BPS"}, &StatsRecord::Logons19200},
    {{"38400 BAUD", "38400 BPS"}, &StatsRecord::Logons38400},
}};

// The units the speed texts end in. A line that names a speed in them and matches no row
// ("28800 BAUD") is counted nowhere; the run says so at its end.
inline constexpr std::array<std::string_view, 2> kSpeedUnits = {"BAUD", "BPS"};

struct DayRow {
  std::string_view text;
  Weekday day;
};
inline constexpr std::array<DayRow, 7> kDayTable = {{
    {" SAT,", kSaturday},
    {" SUN,", kSunday},
    {" MON,", kMonday},
    {" TUE,", kTuesday},
    {" WED,", kWednesday},
    {" THU,", kThursday},
    {" FRI,", kFriday},
}};

// "00:" to "23:", in the order they are tested: the lower hour wins.
constexpr TableText hourText(int hour) { return numberedText("", hour, ":", 2); }

// What a matching event text leads to, besides its counters.
enum class FollowUp { None, UploadProtocols, DownloadProtocols, BulletinTests, DoorTests, HookTests };

struct EventRow {
  std::string_view text;
  CounterField raised;    // + 1, or none
  CounterField lowered;   // - 1, or none (the failure corrections)
  FollowUp then;
};
inline constexpr std::array<EventRow, 16> kEventTests = {{
    {" NORMALLY", &StatsRecord::LogoffNormal, nullptr, FollowUp::None},
    {" DROPPING CARRIER", &StatsRecord::LogoffDropped, nullptr, FollowUp::None},
    {" EXCEEDED THEIR TIME", &StatsRecord::LogoffExceeded, nullptr, FollowUp::None},
    {"ACTIVITY.", &StatsRecord::LogoffNoActivity, nullptr, FollowUp::None},
    {" FORCED", &StatsRecord::LogoffForced, nullptr, FollowUp::None},
    {" ILLEGAL", &StatsRecord::LogoffBadPassword, nullptr, FollowUp::None},
    {"UPLOADED", &StatsRecord::UploadsTotal, nullptr, FollowUp::UploadProtocols},
    {"DOWNLOADED", &StatsRecord::DownloadsTotal, nullptr, FollowUp::DownloadProtocols},
    {"UPLOAD FAILURE", &StatsRecord::UploadFailures, &StatsRecord::UploadsTotal, FollowUp::None},
    {"DOWNLOAD FAILURE", &StatsRecord::DownloadFailures, &StatsRecord::DownloadsTotal,
     FollowUp::None},
    {"SYSOP PAGED", &StatsRecord::SysopPages, nullptr, FollowUp::None},
    {"NEWSLETTER FILE READ", &StatsRecord::NewsletterReads, nullptr, FollowUp::None},
    {"DROPDOS.BAT", &StatsRecord::DosDrops, nullptr, FollowUp::None},
    {"BULLETIN", nullptr, nullptr, FollowUp::BulletinTests},
    {"DOOR", nullptr, nullptr, FollowUp::DoorTests},
    {"* MENU HOOK", nullptr, nullptr, FollowUp::HookTests},
}};

struct ProtocolRow {
  std::string_view uploadText;
  CounterField upload;
  std::string_view downloadText;  // some begin with a blank where the upload text has none
  CounterField download;
};
inline constexpr std::array<ProtocolRow, 5> kProtocolTests = {{
    {"ZMODEM", &StatsRecord::ZmodemUp, "ZMODEM", &StatsRecord::ZmodemDown},
    {"XMODEM", &StatsRecord::XmodemUp, " XMODEM", &StatsRecord::XmodemDown},
    {"YMODEM", &StatsRecord::YmodemUp, " YMODEM", &StatsRecord::YmodemDown},
    {"KERMIT", &StatsRecord::KermitUp, "KERMIT", &StatsRecord::KermitDown},
    {"ASCII", &StatsRecord::AsciiUp, " ASCII", &StatsRecord::AsciiDown},
}};

// "BULLETIN #n READ" for bulletins 1 to 40.
constexpr TableText bulletinReadText(int bulletin) {
  return numberedText("BULLETIN #", bulletin, " READ");
}
// "DOORn.BAT" and "* DOOR #: n " for doors 1 to 50; either counts the door once.
constexpr TableText doorBatchText(int door) { return numberedText("DOOR", door, ".BAT"); }
constexpr TableText doorNumberText(int door) { return numberedText("* DOOR #: ", door, " "); }

// "* MENU HOOK (MAIN1.BAT)" and the rest, in record order.
inline constexpr std::array<std::string_view, kHookCount> kHookTexts = {
    "* MENU HOOK (MAIN1.BAT)",  "* MENU HOOK (MAIN2.BAT)",  "* MENU HOOK (MSG1.BAT)",
    "* MENU HOOK (MSG2.BAT)",   "* MENU HOOK (FILE1.BAT)",  "* MENU HOOK (FILE2.BAT)",
    "* MENU HOOK (SYSOP1.BAT)", "* MENU HOOK (SYSOP2.BAT)",
};

}  // namespace tallyx
