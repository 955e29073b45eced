/*
 * Draws the reporter's text screens at fixed rows and columns, counted from 1, with tables that
 * tie counters of a StatsRecord to their cells. drawProgressScreen alone writes the progress
 * labels; later calls put numbers, the clock and the current line between them, so labels and
 * tables have to be moved together. showCounters picks the logon or the event group, whose cells
 * all end in writeCount. Between calls only the Screen keeps state: the number writers use the
 * colour they find there.
 */
#include "reporter/screens.h"

#include <array>
#include <string>

#include "common/mask.h"
#include "console/banner.h"

namespace tallyx::reporter {
namespace {

// The size is spelled out: one string too many does not compile, one too few leaves an empty view
// that prints as a blank line.
constexpr std::array<std::string_view, 19> kHelpLines = {
    "Tallyx For Wildcat! Versions 2.xx AND 3.xx.",
    "",
    "Tallyx creates a series of ANSI and ASCII report bulletins covering the",
    "operation of your Wildcat! BBS.",
    "",
    "Syntax is:  TALLYX C:\\WILDCAT\\ACTIVITY.LOG",
    "",
    "Where C:\\WILDCAT\\ACTIVITY.LOG is the path and name to the Activity Log file",
    "you want to use to compile your report.",
    "",
    "Upon completion Tallyx will append the specifified activity log with a line",
    "beginning with '+++++ Tallyx' and containing the date and time Tallyx was",
    "last used to read the activity file.  Upon running Tallyx again Tallyx will",
    "first check to see if the log contains the appended line and, if found, will",
    "start compiling statistics FROM this point.",
    "",
    "After running Tallyx on all your log files, run the program TLYX-RPT.EXE",
    "which, depending on the switch settings, will create the actual ANSI and ",
    "ASCII bulletins for viewing.",
};

// The labels of the progress screen, rows 1 to 24.
constexpr std::array<std::string_view, 24> kProgressLabels = {
    "Tallyx                                     Start:           Current:",
    "Log-On Profiles   Processing Line:         Completion%:",
    "",
    " Local 300bps 1200bps 2400bps 4800bps 9600bps 14.4bps 19.2bps 38.4pbs   Total",
    "",
    "     Daily Call Rate For:   Sun     Mon     Tue     Wed     Thu     Fri     Sat",
    "Times Called    Quantity:",
    "00:00 01:00 02:00 03:00 04:00 05:00 06:00 07:00 08:00 09:00 10:00 11:00    MnH1",
    "",
    "12:00 13:00 14:00 15:00 16:00 17:00 18:00 19:00 20:00 21:00 22:00 23:00    MnH2",
    "",
    "Types Of  Normal Dropped Exceeded   No    Forced   Bad    Total   Total    MsH1",
    "Log-Offs  LogOff Carrier   Time  Activity LogOff Password Upload Download",
    "Quantity:                                                                  MsH2",
    "  ZUp    ZDn   XUp   XDn   YUp   YDn   KUp    KDn   AUp   ADn  EUp   EDn",
    "                                                                           FiH1",
    "ULFail DNFail  Page   News                    Remote Drop To DOS:",
    "                                                                           FiH2",
    "Bulletin 6:      12:      18:      Doors     6:      12:      18:     ",
    "1:       7:      13:      19:       1:       7:      13:      19:          SyH1",
    "2:       8:      14:      20:       2:       8:      14:      20:     ",
    "3:       9:      15:      21:       3:       9:      15:      21:          SyH2",
    "4:      10:      16:      22:       4:      10:      16:      22:     ",
    "5:      11:      17:      23:       5:      11:      17:      23:     ",
};

using R = StatsRecord;

// The counter is named by a pointer to member, so the tables are compile-time constants and one
// cell can be read from whichever record is passed in.
struct CounterCell {
  int row;
  int column;
  std::string_view mask;
  Counter R::*counter;
};

// Row 5 lies under the speed labels of row 4, with a blank column or more between cells. The size
// must match the entries: a missing one would be a zeroed cell whose null member pointer
// writeCells would follow.
constexpr std::array<CounterCell, 10> kSpeedCells = {{
    {5, 1, "######", &R::LogonsLocal},
    {5, 8, "######", &R::Logons300},
    {5, 15, "#######", &R::Logons1200},
    {5, 23, "#######", &R::Logons2400},
    {5, 31, "#######", &R::Logons4800},
    {5, 39, "#######", &R::Logons9600},
    {5, 47, "#######", &R::Logons14400},
    {5, 55, "#######", &R::Logons19200},
    {5, 63, "#######", &R::Logons38400},
    {5, 71, "#######", &R::TotalLogons},
}};

// Row 7, Sunday first; Saturday, first in the record, last on the screen.
struct DayCell {
  int column;
  Weekday day;
};
constexpr std::array<DayCell, 7> kDayCells = {{
    {27, kSunday}, {35, kMonday}, {43, kTuesday}, {51, kWednesday},
    {59, kThursday}, {67, kFriday}, {75, kSaturday},
}};

// Rows 14, 16 and 18 lie under their labels; DosDrops stands on row 17 itself, right behind its
// label. The cells under EUp and EDn take OtherUp and OtherDown.
constexpr std::array<CounterCell, 25> kEventCells = {{
    {14, 11, "######", &R::LogoffNormal},
    {14, 18, "######", &R::LogoffDropped},
    {14, 27, "######", &R::LogoffExceeded},
    {14, 35, "######", &R::LogoffNoActivity},
    {14, 43, "######", &R::LogoffForced},
    {14, 51, "######", &R::LogoffBadPassword},
    {14, 59, "######", &R::UploadsTotal},
    {14, 67, "######", &R::DownloadsTotal},
    {16, 1, "######", &R::ZmodemUp},
    {16, 8, "######", &R::ZmodemDown},
    {16, 15, "#####", &R::XmodemUp},
    {16, 21, "#####", &R::XmodemDown},
    {16, 27, "#####", &R::YmodemUp},
    {16, 33, "#####", &R::YmodemDown},
    {16, 39, "#####", &R::KermitUp},
    {16, 45, "#####", &R::KermitDown},
    {16, 51, "#####", &R::AsciiUp},
    {16, 57, "#####", &R::AsciiDown},
    {16, 63, "#####", &R::OtherUp},
    {16, 69, "#####", &R::OtherDown},
    {17, 66, "######", &R::DosDrops},
    {18, 1, "#####", &R::UploadFailures},
    {18, 8, "#####", &R::DownloadFailures},
    {18, 15, "######", &R::SysopPages},
    {18, 22, "######", &R::NewsletterReads},
}};

// The bulletin and door grids: numbers first to last in a column, from a row down.
struct GridColumn {
  int first;
  int last;
  int column;
  int firstRow;
};
// Numbers 1 to 5 begin on row 20 because row 19 starts with the word Bulletin; the other columns
// hold six numbers from row 19, so all four end on row 24.
constexpr std::array<GridColumn, 4> kBulletinColumns = {{
    {1, 5, 3, 20}, {6, 11, 12, 19}, {12, 17, 21, 19}, {18, 23, 30, 19},
}};
constexpr std::array<GridColumn, 4> kDoorColumns = {{
    {1, 5, 39, 20}, {6, 11, 48, 19}, {12, 17, 57, 19}, {18, 23, 66, 19},
}};

// Hook k (from 1) on row 7 + 2k, column 75, one row below its label.
constexpr int kHookColumn = 75;
// Hook 1 falls on row 9 and hook 8 on row 23; the even rows from 8 to 22 carry the labels.
int hookRow(int hook) { return 7 + 2 * hook; }

// The cell is not blanked first: an older number is covered only as far as the text from
// formatMask reaches.
void writeCount(Screen& screen, int row, int column, std::string_view mask, Counter value) {
  screen.writeAt(row, column, formatMask(mask, value));
}

template <std::size_t N>
void writeCells(Screen& screen, const std::array<CounterCell, N>& cells, const StatsRecord& record) {
  for (const CounterCell& cell : cells) writeCount(screen, cell.row, cell.column, cell.mask, record.*cell.counter);
}

// Row and index both follow from n, which counts from 1 while the array counts from 0. Bulletin 8
// lies in the column {6, 11, 12, 19}: row 19 + 8 - 6 = 21, column 12, counts[7]. The index is not
// checked, so these grids need at least 23 counts.
template <std::size_t N>
void writeGrid(Screen& screen, const std::array<GridColumn, 4>& grid, const std::array<Counter, N>& counts) {
  for (const GridColumn& column : grid) {
    for (int n = column.first; n <= column.last; ++n) {
      writeCount(screen, column.firstRow + n - column.first, column.column, "#####",
                 counts[static_cast<std::size_t>(n - 1)]);
    }
  }
}

void showLogonCounters(Screen& screen, const StatsRecord& record) {
  writeCells(screen, kSpeedCells, record);
  for (const DayCell& cell : kDayCells) writeCount(screen, 7, cell.column, "######", record.CallsByDay[cell.day]);
  // Two rows of twelve hours, six columns apart: hour 13 goes to row 11, column 1 + 6 * 1 = 7.
  for (int hour = 0; hour < 24; ++hour) {
    writeCount(screen, hour < 12 ? 9 : 11, 1 + 6 * (hour % 12), "#####",
               record.CallsByHour[static_cast<std::size_t>(hour)]);
  }
}

void showEventCounters(Screen& screen, const StatsRecord& record) {
  writeCells(screen, kEventCells, record);
  writeGrid(screen, kBulletinColumns, record.BulletinReads);
  writeGrid(screen, kDoorColumns, record.DoorUses);
  for (int hook = 1; hook <= kHookCount; ++hook) {
    writeCount(screen, hookRow(hook), kHookColumn, "######",
               record.HookUses[static_cast<std::size_t>(hook - 1)]);
  }
}

}  // namespace

void drawHelpScreen(Screen& screen) {
  screen.clear();
  for (std::string_view line : kHelpLines) {
    screen.write(line);
    screen.lineEnd();
  }
}

void drawTitleScreen(Screen& screen) {
  screen.setColour(kLightCyan, kBlack);
  screen.clear();
  drawTitleBanner(screen, 6);
  screen.setColour(kYellow, kBlack);
  screen.writeAt(15, 1, "             Activity Log Reporter For Wildcat! Ver. 2.xx And 3.xx");
  screen.writeAt(16, 1, "                                 Version 1.0");
  screen.setColour(kLightGreen, kBlack);
  screen.writeAt(20, 1, "                            Checking Line:");
  screen.setColour(kBrightWhite, kLightRed);
}

void showCheckedLines(Screen& screen, std::int64_t totalLines) {
  screen.writeAt(20, 44, formatMask("######", static_cast<double>(totalLines)));
}

// Clears the whole screen, so it has to come before the clock, the line and the counters are
// drawn.
void drawProgressScreen(Screen& screen, std::string_view startTime) {
  screen.setColour(kGreen, kBlack);
  screen.clear();
  int row = 1;
  for (std::string_view label : kProgressLabels) screen.writeAt(row++, 1, label);
  screen.setColour(kBrightWhite, kBlack);
  screen.writeAt(1, 51, startTime);
}

// The colour stays set afterwards: callers that draw the clock first get the numbers of
// showLinesRead in white on black too.
void showClock(Screen& screen, std::string_view clockTime) {
  screen.setColour(kBrightWhite, kBlack);
  screen.writeAt(1, 70, clockTime);
}

void showLinesRead(Screen& screen, std::int64_t linesRead, double completion) {
  screen.writeAt(2, 36, formatMask("#####", static_cast<double>(linesRead)));
  screen.writeAt(2, 57, formatMask("###.##", completion));
}

// The numbers are written before the colour changes and so keep the caller's; the yellow on light
// red set for the line remains for what is drawn next, such as the counters.
void showLineProgress(Screen& screen, std::int64_t linesRead, double completion,
                      std::string_view lineStart) {
  showLinesRead(screen, linesRead, completion);
  screen.setColour(kYellow, kLightRed);
  // Without the blanks a shorter line would leave the tail of the last one standing: 20 characters
  // over 60 would keep columns 21 to 60.
  screen.writeAt(3, 1, std::string(kShownLineLength, ' '));
  screen.writeAt(3, 1, lineStart.substr(0, kShownLineLength));
}

// Every kind other than Logon redraws the whole event group, whichever of its counters changed.
void showCounters(Screen& screen, LineKind kind, const StatsRecord& record) {
  if (kind == LineKind::Logon) {
    showLogonCounters(screen, record);
  } else {
    showEventCounters(screen, record);
  }
}

}  // namespace tallyx::reporter
