/*
 * Pairs the texts looked for in a log line with the StatsRecord counters they move, by member
 * pointer, and builds the texts that carry a number. Each bulletin, door and hook text contains
 * the event word whose row leads to it, so those longer lists matter only after that word is
 * found.
 */
#include "reporter/classification_tables.h"

#include <cstdio>

namespace tallyx::reporter {

using R = StatsRecord;

// No text lies inside another row's: "14400 BAUD" contains neither "2400 BAUD" nor "4800 BAUD".
const std::array<SpeedRow, 9> kSpeedTable = {{
    {{"LOCALLY", ""}, &R::LogonsLocal},
    {{"300 BAUD", "300 BPS"}, &R::Logons300},
    {{"1200 BAUD", "1200 BPS"}, &R::Logons1200},
    {{"2400 BAUD", "2400 BPS"}, &R::Logons2400},
    {{"4800 BAUD", "4800 BPS"}, &R::Logons4800},
    {{"9600 BAUD", "9600 BPS"}, &R::Logons9600},
    {{"14400 BAUD", "14400 BPS"}, &R::Logons14400},
    {{"19200 BAUD", "19200 BPS"}, &R::Logons19200},
    {{"38400 BAUD", "38400 BPS"}, &R::Logons38400},
}};

// The blank and the comma keep the three letters from matching inside a longer word, such as
// MONITOR.
const std::array<DayRow, 7> kDayTable = {{
    {" SAT,", kSaturday},
    {" SUN,", kSunday},
    {" MON,", kMonday},
    {" TUE,", kTuesday},
    {" WED,", kWednesday},
    {" THU,", kThursday},
    {" FRI,", kFriday},
}};

// The leading zero matters: 7 gives "07:", while a bare "7:" would also be found in "17:".
std::string hourText(int hour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:", hour);
  return text;
}

// A failure row takes back one from the total: 5 uploads and 0 failures become 4 and 1. Either
// counter pointer may be null, and the last three rows have neither.
const std::array<EventRow, 16> kEventTests = {{
    {" NORMALLY", &R::LogoffNormal, nullptr, FollowUp::None},
    {" DROPPING CARRIER", &R::LogoffDropped, nullptr, FollowUp::None},
    {" EXCEEDED THEIR TIME", &R::LogoffExceeded, nullptr, FollowUp::None},
    {"ACTIVITY.", &R::LogoffNoActivity, nullptr, FollowUp::None},
    {" FORCED", &R::LogoffForced, nullptr, FollowUp::None},
    {" ILLEGAL", &R::LogoffBadPassword, nullptr, FollowUp::None},
    {"UPLOADED", &R::UploadsTotal, nullptr, FollowUp::UploadProtocols},
    {"DOWNLOADED", &R::DownloadsTotal, nullptr, FollowUp::DownloadProtocols},
    {"UPLOAD FAILURE", &R::UploadFailures, &R::UploadsTotal, FollowUp::None},
    {"DOWNLOAD FAILURE", &R::DownloadFailures, &R::DownloadsTotal, FollowUp::None},
    {"SYSOP PAGED", &R::SysopPages, nullptr, FollowUp::None},
    {"NEWSLETTER FILE READ", &R::NewsletterReads, nullptr, FollowUp::None},
    {"DROPDOS.BAT", &R::DosDrops, nullptr, FollowUp::None},
    {"BULLETIN", nullptr, nullptr, FollowUp::BulletinTests},
    {"DOOR", nullptr, nullptr, FollowUp::DoorTests},
    {"* MENU HOOK", nullptr, nullptr, FollowUp::HookTests},
}};

// ZMODEM and KERMIT read the same in both directions, so the event row's FollowUp has to say which
// counter is meant.
const std::array<ProtocolRow, 5> kProtocolTests = {{
    {"ZMODEM", &R::ZmodemUp, "ZMODEM", &R::ZmodemDown},
    {"XMODEM", &R::XmodemUp, " XMODEM", &R::XmodemDown},
    {"YMODEM", &R::YmodemUp, " YMODEM", &R::YmodemDown},
    {"KERMIT", &R::KermitUp, "KERMIT", &R::KermitDown},
    {"ASCII", &R::AsciiUp, " ASCII", &R::AsciiDown},
}};

std::string bulletinReadText(int bulletin) {
  return "BULLETIN #" + std::to_string(bulletin) + " READ";
}

std::string doorBatchText(int door) { return "DOOR" + std::to_string(door) + ".BAT"; }

// The closing blank ends the number: the text for door 5 is not found in "* DOOR #: 50 ".
std::string doorNumberText(int door) { return "* DOOR #: " + std::to_string(door) + " "; }

// Fewer texts than kHookCount would still compile, leaving empty ones at the end.
const std::array<std::string_view, kHookCount> kHookTexts = {
    "* MENU HOOK (MAIN1.BAT)", "* MENU HOOK (MAIN2.BAT)",  "* MENU HOOK (MSG1.BAT)",
    "* MENU HOOK (MSG2.BAT)",  "* MENU HOOK (FILE1.BAT)",  "* MENU HOOK (FILE2.BAT)",
    "* MENU HOOK (SYSOP1.BAT)", "* MENU HOOK (SYSOP2.BAT)",
};

}  // namespace tallyx::reporter
