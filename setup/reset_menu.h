#pragma once
// The reset menu: the start stamps of the four counting periods, the questions that clear
// the counter groups, and the only way out of the program, F10, which saves.

#include <string_view>

#include "platform/clock.h"
#include "record/stats_record.h"
#include "setup/devices.h"
#include "setup/screen_switch.h"
#include "setup/working_copy.h"
#include "store/history_file.h"

namespace tallyx::setup {

// A counting period: its start stamp and the counters that count in it.
struct Period {
  FixedText<10> StatsRecord::*date;
  FixedText<5> StatsRecord::*time;
  ByteRange counters;
  ResetGroup group;  // as the board's history names it
};

// General, bulletins, doors, menu hooks: the order of the menu's rows and questions.
extern const Period kPeriods[4];

inline constexpr int kFirstDateYear = 1988;
inline constexpr int kLastDateYear = 9999;

// "MM-DD-YYYY" as the menu checks it: hyphens in place, month 1 to 12, day 1 to 31 (in any
// month) and a year from 1988 on, each part read as a number.
bool isValidDate(std::string_view text);

// The period's date and time become the clock's.
void stampNow(StatsRecord& record, const Period& period, Clock& clock);

// Every byte of the counter group zero.
void clearCounters(StatsRecord& record, ByteRange counters);

// The menu's fixed texts, without the stamps and answers.
void drawResetMenuTexts(Screen& screen);

// Shows the menu and edits its fields. F1 leaves for the main screen with the answers
// forgotten; F10 applies the resets answered "Y" and returns Destination::End, the record
// then ready to be written.
Destination runResetMenu(WorkingCopy& copy, Devices& devices);

}  // namespace tallyx::setup
