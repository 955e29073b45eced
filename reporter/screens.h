#pragma once
// The reporter's two screens: the title screen with the line count of the first pass, and
// the progress screen with the clock, the line being counted and the running totals.

#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "record/stats_record.h"
#include "counting/line_classifier.h"

namespace tallyx::reporter {

// The help screen for a run without an argument.
void drawHelpScreen(Screen& screen);

// Leaves the colour at 15 on 12 for the count of the first pass.
void drawTitleScreen(Screen& screen);
void showCheckedLines(Screen& screen, std::int64_t totalLines);

// The labels of the progress screen and the start time; the counter cells stay empty.
void drawProgressScreen(Screen& screen, std::string_view startTime);
void showClock(Screen& screen, std::string_view clockTime);
// Lines read, the completion percentage and the first 79 characters of the line as read.
void showLineProgress(Screen& screen, std::int64_t linesRead, double completion,
                      std::string_view lineStart);
// Lines read and the completion percentage only: the line shown stays.
void showLinesRead(Screen& screen, std::int64_t linesRead, double completion);
// The counters that a line of this kind can have changed.
void showCounters(Screen& screen, LineKind kind, const StatsRecord& record);

inline constexpr std::size_t kShownLineLength = 79;

}  // namespace tallyx::reporter
