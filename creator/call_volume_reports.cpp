/*
 * Builds the top of the bulletin as text lines: counts and shares from the record go through
 * fixed-width masks, and finished lines go to the BulletinWriter in the order they are to appear.
 * The three reports share one pattern: a heading stamped with the general period, a table whose
 * rows are joined cell by cell, then a bar graph filled from the same counts and shares.
 * writeBaudRateReport has to run before the daily and hourly reports on the same record, because
 * it settles the TotalLogons that their shares are divided by.
 */
#include "creator/call_volume_reports.h"

#include <array>
#include <cmath>
#include <string>

#include "common/mask.h"
#include "common/text.h"
#include "console/banner.h"

namespace tallyx::creator {
namespace {

constexpr int kBannerIndent = 6;

// One table drives the quantity row, the percent row and the bars, so its order must stay that of
// the heading text in writeBaudRateReport. The first masks are two characters wider: the 8
// characters of "Quantity" plus 9 end under the last letter of "Local".
constexpr std::array<ShareColumn, 9> kSpeeds = {{
    {"Local Log On: ", &StatsRecord::LogonsLocal, "   ######", "   ###.##"},
    {"    300 Baud: ", &StatsRecord::Logons300, " ######", " ###.##"},
    {"   1200 Baud: ", &StatsRecord::Logons1200, " ######", " ###.##"},
    {"   2400 Baud: ", &StatsRecord::Logons2400, " ######", " ###.##"},
    {"   4800 Baud: ", &StatsRecord::Logons4800, " ######", " ###.##"},
    {"   9600 Baud: ", &StatsRecord::Logons9600, " ######", " ###.##"},
    {" 14,400 Baud: ", &StatsRecord::Logons14400, " ######", " ###.##"},
    {" 19,200 Baud: ", &StatsRecord::Logons19200, " ######", " ###.##"},
    {" 38,400 Baud: ", &StatsRecord::Logons38400, " ######", " ###.##"},
}};

// `day` is the index into CallsByDay, so the order of the rows is free of the order in which the
// record stores them.
struct WeekdayRow {
  Weekday day;
  // Padded to 11 characters so that the bars start in one column.
  const char* label;
};

// Shown Sunday first, although the record starts with Saturday.
constexpr std::array<WeekdayRow, 7> kWeekdays = {{
    {kSunday, "   Sunday: "},
    {kMonday, "   Monday: "},
    {kTuesday, "  Tuesday: "},
    {kWednesday, "Wednesday: "},
    {kThursday, " Thursday: "},
    {kFriday, "   Friday: "},
    {kSaturday, " Saturday: "},
}};

// Must be half of 24: writeHourlyReport covers the day with two tables, from hour 0 and from hour
// kHoursPerLine.
constexpr std::size_t kHoursPerLine = 12;

// The names are trimmed one by one, so padding of the first name does not open a gap before the
// last. The blank between them stays even when one of them is empty.
std::string sysopNameText(const StatsRecord& record) {
  return std::string(trimTrailingBlanks(text(record.SysopFirstName))) + " " +
         std::string(trimTrailingBlanks(text(record.SysopLastName)));
}

std::string periodLine(const StatsRecord& record, BulletinWriter& out) {
  const std::string date = out.currentDate();
  const std::string time = out.currentTime();
  // The views look into `date`, which therefore has to stay a named local until the line is
  // joined. The first five characters and the last two make the short form: 03-15-1994 would show
  // as 03-15-94.
  const std::string_view dayOfYear = std::string_view(date).substr(0, 5);
  const std::string_view year = date.size() >= 2 ? std::string_view(date).substr(date.size() - 2)
                                                 : std::string_view(date);
  return out.colour(Ink::LightGreen) + "                From: " + out.colour(Ink::White) +
         text(record.SetupTime) + " " + text(record.SetupDate) + out.colour(Ink::LightGreen) +
         " To: " + out.colour(Ink::White) + std::string(shortTime(time)) + " " +
         std::string(dayOfYear) + "-" + std::string(year);
}

// The period of all three reports starts at the setup date and time, the same pair that periodLine
// shows after "From:".
PeriodStamp generalPeriod(const StatsRecord& record) {
  return stampOf(record.SetupDate, record.SetupTime);
}

// Always 7 characters for hours 0 to 23, such as "07:00: ", which the width of the hourly bar
// graph's prefix counts on.
std::string hourLabel(std::size_t hour) {
  std::string label = hour < 10 ? "0" : "";
  label += std::to_string(hour);
  return label + ":00: ";
}

// Two blanks, then 6 characters an hour: a blank and the label without its ": ". The masks in
// writeHourTable keep to the same columns.
std::string hourHeadings(std::size_t firstHour) {
  std::string headings = "  ";
  for (std::size_t hour = firstHour; hour < firstHour + kHoursPerLine; ++hour) {
    headings += ' ';
    headings += hourLabel(hour).substr(0, 5);
  }
  return headings;
}

// `firstHour` + kHoursPerLine must not pass 24, the length of `shares`.
void writeHourTable(const StatsRecord& record, const std::array<float, 24>& shares,
                    std::size_t firstHour, BulletinWriter& out) {
  out.line(out.colour(Ink::LightGreen) + hourHeadings(firstHour));
  std::string counts = out.colour(Ink::White);
  std::string percents = out.colour(Ink::White);
  for (std::size_t hour = firstHour; hour < firstHour + kHoursPerLine; ++hour) {
    // The first cell is 8 characters wide, the others 6: the extra two match the blanks that
    // hourHeadings starts with.
    const bool first = hour == firstHour;
    counts += formatMask(first ? "   #####" : " #####", record.CallsByHour[hour]);
    percents += formatMask(first ? "   ###.#" : " ###.#", shares[hour]);
  }
  out.line(counts);
  out.line(percents);
}

}  // namespace

// Centres on column 37: a name of 10 characters gets 32 blanks. Halves go to the even number in
// the default rounding mode, so lengths 9 (32.5) and 11 (31.5) both give 32. The callers turn the
// result into a size_t, so a text may have at most 75 characters; from 76 on the result is
// negative.
int centringBlanks(std::size_t length) {
  return static_cast<int>(std::nearbyint(37.0 - static_cast<double>(length) / 2.0));
}

void writeHeader(const StatsRecord& record, const DayCounts& days, BulletinWriter& out) {
  for (const BannerLine& line : titleBannerLines(kBannerIndent)) {
    // The banner carries console colours: light cyan keeps its ink, and whatever else it holds
    // becomes light green.
    out.line(out.colour(line.colour == kLightCyan ? Ink::LightCyan : Ink::LightGreen) + line.text);
  }
  out.line(out.colour(Ink::LightMagenta) +
           "           Activity Log Reports For Wildcat! Ver. 2.xx And 3.xx");
  out.blankLine(Ink::LightCyan);
  // The blanks are worked out from the bare name, before any colour text is joined to it, so that
  // colour codes do not shift the centre.
  const std::string sysop = sysopNameText(record);
  out.line(std::string(static_cast<std::size_t>(centringBlanks(sysop.size())), ' ') +
           out.colour(Ink::White) + sysop);
  out.line(out.colour(Ink::LightGreen) + "                               Operating The");
  const std::string board(trimTrailingBlanks(text(record.BbsName)));
  out.line(out.colour(Ink::White) +
           std::string(static_cast<std::size_t>(centringBlanks(board.size())), ' ') + board);
  out.blankLine(Ink::White);
  out.line(out.colour(Ink::LightMagenta) + "                    General Activity Reporting Period");
  out.line(periodLine(record, out));
  out.line(out.colour(Ink::LightGreen) + "                     For A Period Covering: " +
           out.colour(Ink::White) + formatMask("##### Days", days.general));
}

void writeBaudRateReport(StatsRecord& record, const DayCounts& days, BulletinWriter& out) {
  out.separator();
  out.heading("Users Baud Rate Report ", generalPeriod(record));
  out.line(out.colour(Ink::LightGreen) + "     Total Calls: " + out.colour(Ink::White) +
           formatMask("######", record.TotalLogons) + out.colour(Ink::LightGreen) +
           "    Average Number Of Calls Per Day: " + out.colour(Ink::White) +
           formatMask("####.##", averagePerDay(record.TotalLogons, days.general)));
  out.line(out.colour(Ink::LightGreen) +
           "Baud Rates  Local   300   1200   2400   4800   9600   14400  19200  38400");
  std::string quantities = out.colour(Ink::LightGreen) + "Quantity" + out.colour(Ink::White);
  for (const ShareColumn& speed : kSpeeds)
    quantities += formatMask(speed.quantityMask, record.*speed.count);
  out.line(quantities);

  // Has to follow the total, the average and the quantities: a record without calls still shows 0
  // there, while the shares below get a divisor of at least 1.
  guardShares(record);
  // The 22 blanks are the width of what stands before a bar: 14 characters of label and 8 of
  // "###.##% ".
  BarGraph graph{std::string(22, ' '), 11, 50, {}};
  std::string percents = out.colour(Ink::LightGreen) + " Percent" + out.colour(Ink::White);
  for (const ShareColumn& speed : kSpeeds) {
    const float share = percentage(record.*speed.count, record.TotalLogons);
    percents += formatMask(speed.shareMask, share);
    graph.rows.push_back({speed.label, formatMask("###.##% ", share), record.*speed.count});
  }
  out.line(percents);
  out.blankLine(Ink::White);
  out.barGraph(graph);
}

void writeDailyReport(const StatsRecord& record, BulletinWriter& out) {
  out.separator();
  out.heading("Daily Activity Report ", generalPeriod(record));
  out.line(out.colour(Ink::LightGreen) +
           "  Report   Calls   Sun    Mon    Tue    Wed    Thu    Fri    Sat   Total");
  // 19 is 11 characters of weekday label and 8 of share.
  BarGraph graph{std::string(19, ' '), 11, 50, {}};
  std::string quantities = out.colour(Ink::LightGreen) + "             Qty" + out.colour(Ink::White);
  std::string percents = out.colour(Ink::LightGreen) + "         Percent" + out.colour(Ink::White);
  for (const WeekdayRow& weekday : kWeekdays) {
    const Counter calls = record.CallsByDay[weekday.day];
    const float share = percentage(calls, record.TotalLogons);
    quantities += formatMask(" ######", calls);
    percents += formatMask(" ###.##", share);
    graph.rows.push_back({weekday.label, formatMask("###.##% ", share), calls});
  }
  quantities += formatMask(" ######", record.TotalLogons);
  // Fixed text, since the rounded shares need not add up to it: seven equal days of 14.29 would
  // give 100.03.
  percents += " 100.00";
  out.line(quantities);
  out.line(percents);
  out.blankLine(Ink::White);
  out.barGraph(graph);
}

void writeHourlyReport(const StatsRecord& record, BulletinWriter& out) {
  out.separator();
  out.heading("Hourly Activity Report ", generalPeriod(record));
  out.line(out.colour(Ink::LightGreen) + "    Quantity/");
  out.line(out.colour(Ink::LightGreen) + "  Percentage");
  // Worked out once for the whole day, then shown twice: with one decimal in the tables and with
  // two beside the bars.
  std::array<float, 24> shares{};
  for (std::size_t hour = 0; hour < 24; ++hour)
    shares[hour] = percentage(record.CallsByHour[hour], record.TotalLogons);
  writeHourTable(record, shares, 0, out);
  writeHourTable(record, shares, kHoursPerLine, out);
  out.blankLine(Ink::White);
  // "Times" and 17 blanks make 22 characters, as wide as a row's hour label (7), count (7) and
  // share (8).
  BarGraph graph{std::string("Times") + std::string(17, ' '), 10, 45, {}};
  for (std::size_t hour = 0; hour < 24; ++hour) {
    graph.rows.push_back({hourLabel(hour),
                          formatMask("###### ", record.CallsByHour[hour]) +
                              formatMask("###.##% ", shares[hour]),
                          record.CallsByHour[hour]});
  }
  out.barGraph(graph);
}

}  // namespace tallyx::creator
