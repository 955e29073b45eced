/*
 * Writes how calls ended, as a table with a bar graph, and two single lines of caller activity.
 * The log-off report goes through kLogoffs once, adding to both table lines and to the graph with
 * each row. It needs no day counts, while the activity lines divide by the days of the general
 * period.
 */
#include "creator/logoff_reports.h"

#include <array>
#include <string>

#include "common/mask.h"

namespace tallyx::creator {
namespace {

// Inactivity before forced, although the record keeps them the other way round.
constexpr std::array<ShareColumn, 5> kLogoffs = {{
    {"       Normal: ", &StatsRecord::LogoffNormal, "  ######", "  ###.##"},
    {" Drop Carrier: ", &StatsRecord::LogoffDropped, "   ######", "   ###.##"},
    {"Time Exceeded: ", &StatsRecord::LogoffExceeded, "    ######", "    ###.##"},
    {"   Inactivity: ", &StatsRecord::LogoffNoActivity, "      ######", "      ###.##"},
    {"   Forced Off: ", &StatsRecord::LogoffForced, "      ######", "      ###.##"},
}};

// Both labels passed in have 17 characters, which keeps the numbers of the two lines in the same
// columns. `days` is a divisor and must not be 0.
std::string activityLine(std::string_view label, Counter count, std::int32_t days,
                         BulletinWriter& out) {
  return out.colour(Ink::LightGreen) + std::string(label) + out.colour(Ink::White) +
         formatMask(" ######", count) + out.colour(Ink::LightGreen) +
         " Times    Average Daily Access: " + out.colour(Ink::White) +
         formatMask("####.##", averagePerDay(count, days));
}

}  // namespace

void writeLogoffReport(const StatsRecord& record, BulletinWriter& out) {
  out.separator();
  out.heading("Log-Off Report ", stampOf(record.SetupDate, record.SetupTime));
  out.line(out.colour(Ink::LightGreen) +
           "Type Of               Dropped     Time                  Force");
  out.line(out.colour(Ink::LightGreen) +
           "Log-Off      Normal   Carrier   Exceeded  Inactivity     Off");
  // The prefix has 12 + 18 = 30 characters, the width of a row's label (15), count (7) and share
  // (8).
  BarGraph graph{"Type Log-Off" + std::string(18, ' '), 9, 43, {}};
  std::string quantities = out.colour(Ink::LightGreen) + "  Quantity:" + out.colour(Ink::White);
  std::string percents = out.colour(Ink::LightGreen) + "Percentage:" + out.colour(Ink::White);
  for (const ShareColumn& logoff : kLogoffs) {
    const Counter count = record.*logoff.count;
    // The share is taken of the log-ons, not of the log-offs, so the five need not add up to 100.
    // With 50 log-ons, 40 normal log-offs give 80 percent.
    const float share = percentage(count, record.TotalLogons);
    quantities += formatMask(logoff.quantityMask, count);
    percents += formatMask(logoff.shareMask, share);
    graph.rows.push_back(
        {logoff.label, formatMask("###### ", count) + formatMask("###.##% ", share), count});
  }
  out.line(quantities);
  out.line(percents);
  out.barGraph(graph);
}

void writeOtherActivitiesReport(const StatsRecord& record, const DayCounts& days,
                                BulletinWriter& out) {
  out.separator();
  out.heading("Other General Activities Report ", stampOf(record.SetupDate, record.SetupTime));
  out.line(activityLine(" Newsletter Read:", record.NewsletterReads, days.general, out));
  out.line(activityLine("     Sysop Paged:", record.SysopPages, days.general, out));
}

}  // namespace tallyx::creator
