#pragma once
// What the creator tests share: a sink that keeps the bulletin's lines, expected lines written
// once for both modes, and a small statistics record worked through by hand.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/fake_clock.h"
#include "creator/period.h"
#include "creator/rendering.h"
#include "record/stats_record.h"

namespace tallyx::creator::testkit {

using namespace tallyx::testkit;

// The name of a case of a test run in both modes.
inline std::string modeName(const ::testing::TestParamInfo<RenderMode>& info) {
  return info.param == RenderMode::Ansi ? "Ansi" : "Ascii";
}

class LineCollector : public LineSink {
 public:
  void writeLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// An expected line in which {g} {c} {r} {m} {y} {w} stand for the light green, light cyan,
// light red, light magenta, yellow and white switches: the ANSI sequences, or nothing.
inline std::string expand(std::string_view pattern, RenderMode mode) {
  static constexpr std::string_view kNames = "gcrmyw";
  static constexpr const char* kAnsi[] = {"\x1b[1;32;40m", "\x1b[1;36;40m", "\x1b[1;31;40m",
                                          "\x1b[1;35;40m", "\x1b[1;33;40m", "\x1b[1;37;40m"};
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        kNames.find(pattern[i + 1]) != std::string_view::npos) {
      if (mode == RenderMode::Ansi) out += kAnsi[kNames.find(pattern[i + 1])];
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

inline std::vector<std::string> expand(const std::vector<std::string>& patterns, RenderMode mode) {
  std::vector<std::string> lines;
  for (const std::string& pattern : patterns) lines.push_back(expand(pattern, mode));
  return lines;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }
inline std::string bar(std::size_t n) { return std::string(n, '\xAF'); }
// ├, then groups of four ─ each closed by ┼, the last by ┤.
inline std::string scale(int groups) {
  std::string rule = "\xC3";
  for (int g = 1; g <= groups; ++g) rule += std::string(4, '\xC4') + (g == groups ? "\xB4" : "\xC5");
  return rule;
}
inline const std::string kSeparator = "{r}" + std::string(75, '=');
inline const std::string kGraphTitle =
    "{y}                 Graphic Representation (Relative To Most Used)";

// The fake clock stands at 12-22-2026 21:05:09. The record's periods started 10 days
// (general), 7 days (bulletins), 1 day (doors) and 20 days (menu hooks) before.
inline StatsRecord sampleRecord() {
  StatsRecord r;
  store(r.SetupDate, "12-12-2026");
  store(r.SetupTime, "08:30");
  store(r.SysopFirstName, "Jane");
  store(r.SysopLastName, "Doe");
  store(r.BbsName, "The Night Owl BBS");

  r.TotalLogons = 20;
  r.LogonsLocal = 2;
  r.Logons1200 = 1;
  r.Logons2400 = 4;
  r.Logons9600 = 5;
  r.Logons14400 = 8;
  r.CallsByDay = {6, 1, 2, 3, 0, 4, 4};  // Saturday first
  r.CallsByHour[0] = 1;
  r.CallsByHour[9] = 2;
  r.CallsByHour[13] = 3;
  r.CallsByHour[21] = 10;
  r.CallsByHour[23] = 4;

  r.LogoffNormal = 12;
  r.LogoffDropped = 5;
  r.LogoffExceeded = 1;
  r.LogoffForced = 0;
  r.LogoffNoActivity = 2;
  r.LogoffBadPassword = 7;  // shown by no report

  r.DownloadsTotal = 16;
  r.ZmodemDown = 8;
  r.XmodemDown = 2;
  r.YmodemDown = 1;
  r.KermitDown = 0;
  r.AsciiDown = 1;
  r.OtherDown = 4;
  r.DownloadFailures = 2;
  r.UploadsTotal = 0;
  r.UploadFailures = 3;

  r.NewsletterReads = 7;
  r.SysopPages = 3;

  store(r.BulletinSetupDate, "12-15-2026");
  store(r.BulletinSetupTime, "00:00");
  r.HighestBulletin = 3;
  r.BulletinReads[0] = 14;
  r.BulletinReads[2] = 7;
  r.BulletinReads[3] = 99;  // beyond the highest bulletin: counts nowhere
  store(r.BulletinNames[0], "Welcome");
  store(r.BulletinNames[1], "");
  store(r.BulletinNames[2], "Files");

  store(r.DoorSetupDate, "12-21-2026");
  store(r.DoorSetupTime, "18:00");
  r.HighestDoor = 5;
  r.DoorUses = {4, 1, 0, 2, 1, 50};
  const char* doors[] = {"Trade Wars", "LORD", "Chess", "Poker", "Hangman", "Hidden"};
  for (std::size_t i = 0; i < 6; ++i) store(r.DoorNames[i], doors[i]);

  store(r.HookSetupDate, "12-02-2026");
  store(r.HookSetupTime, "12:00");
  r.HookUses[0] = 10;
  r.HookUses[2] = 1;
  r.DosDrops = 9;  // shown by no report
  store(r.HookNames[0], "Main Hook A");
  store(r.HookNames[1], "Main Hook B");
  store(r.HookNames[2], "Messages");
  for (std::size_t i = 3; i < kHookCount; ++i) store(r.HookNames[i], "");
  return r;
}

inline DayCounts sampleDays() { return DayCounts{10, 7, 1, 20}; }

// Lines of one mode made by `write` with a writer on a fresh collector and the fake clock.
template <typename Write>
std::vector<std::string> render(RenderMode mode, Write write) {
  LineCollector sink;
  FakeClock clock;
  BulletinWriter writer(mode, sink, clock);
  write(writer);
  return sink.lines;
}

// Line by line, so that a failure names the line that differs.
inline void expectLines(const std::vector<std::string>& actual,
                        const std::vector<std::string>& patterns, RenderMode mode) {
  const std::vector<std::string> expected = expand(patterns, mode);
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
  }
  EXPECT_EQ(actual.size(), expected.size());
}

class BothModes : public ::testing::TestWithParam<RenderMode> {};

}  // namespace tallyx::creator::testkit
