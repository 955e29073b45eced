/*
 * Writes two reports over the same entries, first the shares with bars, then the daily averages in
 * two columns. writeEntryReports settles once how many entries are listed and hands that number to
 * both, so they cover the same entries and neither indexes past the counts.
 */
#include "creator/entry_reports.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/mask.h"
#include "creator/period.h"

namespace tallyx::creator {
namespace {

constexpr int kBarWidth = 35;
constexpr int kScaleGroups = 8;

// How many entries take part: the stored number, brought within what the record holds.
std::size_t listedCount(const EntryList& entries) {
  // Tested before the cast, which would turn a negative number into a huge one. The upper limit
  // comes from `counts` alone, so `names` must be at least as long.
  if (entries.available <= 0) return 0;
  return std::min<std::size_t>(static_cast<std::size_t>(entries.available), entries.counts.size());
}

std::string periodLine(const char* label, std::int32_t days, BulletinWriter& out) {
  return out.colour(Ink::LightGreen) + label + out.colour(Ink::White) +
         formatMask("##### Days", days);
}

// Prints the number as stored, not the limited one: with 60 stored and 50 counts, this line
// receives 60 while the lists stop at 50.
std::string countLine(const char* label, std::int32_t available, BulletinWriter& out) {
  return out.colour(Ink::LightGreen) + label + out.colour(Ink::White) +
         formatMask("##", available);
}

void writeActivityReport(const EntryReportTexts& texts, const EntryList& entries,
                         std::size_t listed, BulletinWriter& out) {
  // Wider than a counter: the counts of fifty entries may add up beyond 32 bits.
  std::int64_t total = 0;
  // Only listed entries are added, so the shares refer to what the report shows.
  for (std::size_t i = 0; i < listed; ++i) total += entries.counts[i];

  out.separator();
  out.heading(texts.activityTitle, entries.period);
  out.line(periodLine(texts.activityPeriodLabel, entries.days, out));
  out.line(countLine(texts.activityCountLabel, entries.available, out));
  BarGraph graph{texts.scalePrefix, kScaleGroups, kBarWidth, {}};
  for (std::size_t i = 0; i < listed; ++i) {
    const Counter count = entries.counts[i];
    // guardShares does not cover this total, so the division by 0 is avoided here. Counts of 3 and
    // 9 give a total of 12 and shares of 25 and 75 percent.
    const float share = total > 0 ? percentage(count, total) : 0.0f;
    graph.rows.push_back({text(entries.names[i]) + " ",
                          formatMask("#####", count) + formatMask(" ###.## ", share), count});
  }
  out.barGraph(graph);
}

// `days` must not be 0; periodDays keeps it at 1 or more.
std::string averageCell(const EntryList& entries, std::size_t index, BulletinWriter& out) {
  return text(entries.names[index]) + " " + out.colour(Ink::White) +
         formatMask("###.##", averagePerDay(entries.counts[index], entries.days));
}

void writeAverageReport(const EntryReportTexts& texts, const EntryList& entries,
                        std::size_t listed, BulletinWriter& out) {
  out.separator();
  out.heading(texts.averageTitle, entries.period);
  out.line(periodLine(texts.averagePeriodLabel, entries.days, out));
  out.line(countLine(texts.averageCountLabel, entries.available, out));
  out.line(out.colour(Ink::LightCyan) +
           "                        Average                           Average");
  out.line(out.colour(Ink::LightCyan) + texts.averageColumnNames);
  // Odd-numbered entries on the left, the next one beside it.
  for (std::size_t left = 0; left < listed; left += 2) {
    std::string cells = out.colour(Ink::LightGreen) + averageCell(entries, left, out);
    // With an odd number of entries the last line holds one cell: five entries take three lines.
    if (left + 1 < listed) {
      cells += out.colour(Ink::LightGreen) + "    " + averageCell(entries, left + 1, out);
    }
    out.line(cells);
  }
}

}  // namespace

void writeEntryReports(const EntryReportTexts& texts, const EntryList& entries,
                       BulletinWriter& out) {
  const std::size_t listed = listedCount(entries);
  // Leaves before the first separator, so an empty list adds no line to the bulletin.
  if (listed == 0) return;
  writeActivityReport(texts, entries, listed, out);
  writeAverageReport(texts, entries, listed, out);
}

}  // namespace tallyx::creator
