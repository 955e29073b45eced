#pragma once
// What the reporter looks for in a log line and which counter each text moves: the speed,
// day and hour tables (the first row that matches decides), the event tests (every one that
// matches counts) and the protocol, bulletin, door and menu-hook tests they lead to.

#include <array>
#include <string>
#include <string_view>

#include "record/stats_record.h"

namespace tallyx::reporter {

using CounterField = Counter StatsRecord::*;

struct SpeedRow {
  std::array<std::string_view, 2> texts;  // either matches; an empty text matches nothing
  CounterField counter;
};
extern const std::array<SpeedRow, 9> kSpeedTable;

struct DayRow {
  std::string_view text;
  Weekday day;
};
extern const std::array<DayRow, 7> kDayTable;

// "00:" to "23:", in the order they are tested: the lower hour wins.
std::string hourText(int hour);

// What a matching event text leads to, besides its counters.
enum class FollowUp { None, UploadProtocols, DownloadProtocols, BulletinTests, DoorTests, HookTests };

struct EventRow {
  std::string_view text;
  CounterField raised;    // + 1, or none
  CounterField lowered;   // - 1, or none (the failure corrections)
  FollowUp then;
};
extern const std::array<EventRow, 16> kEventTests;

struct ProtocolRow {
  std::string_view uploadText;
  CounterField upload;
  std::string_view downloadText;  // some begin with a blank where the upload text has none
  CounterField download;
};
extern const std::array<ProtocolRow, 5> kProtocolTests;

// "BULLETIN #n READ" for bulletins 1 to 40.
std::string bulletinReadText(int bulletin);
// "DOORn.BAT" and "* DOOR #: n " for doors 1 to 50; either counts the door once.
std::string doorBatchText(int door);
std::string doorNumberText(int door);

// "* MENU HOOK (MAIN1.BAT)" and the rest, in record order.
extern const std::array<std::string_view, kHookCount> kHookTexts;

}  // namespace tallyx::reporter
