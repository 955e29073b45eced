/*
 * Builds the download and the upload report with one procedure; a table per direction supplies the
 * title, labels and record fields. One pass over the protocols fills the quantity line, the
 * percentage line and the graph rows together, and these are written once the pass is done.
 */
#include "creator/transfer_reports.h"

#include <array>
#include <string>

#include "common/mask.h"

namespace tallyx::creator {
namespace {

constexpr std::size_t kProtocols = 7;  // Zmodem to failed: the columns with a percentage and a bar

// The entries of counts and labels belong together by index and must keep the order of the column
// heading, with the failures last.
struct DirectionTexts {
  const char* title;
  // Indent before "  Daily Average: ", which is 17 characters long: the number starts after 37
  // columns for downloads and 35 for uploads.
  std::size_t yellowBlanks;
  Counter StatsRecord::*total;
  std::array<Counter StatsRecord::*, kProtocols> counts;  // Zmodem .. failed
  std::array<const char*, kProtocols> labels;
};

// The tables are static, so the returned reference stays valid after the call.
const DirectionTexts& textsFor(Direction direction) {
  static const DirectionTexts download{
      "File Download Report ",
      20,
      &StatsRecord::DownloadsTotal,
      {&StatsRecord::ZmodemDown, &StatsRecord::XmodemDown, &StatsRecord::YmodemDown,
       &StatsRecord::KermitDown, &StatsRecord::AsciiDown, &StatsRecord::OtherDown,
       &StatsRecord::DownloadFailures},
      {"       Zmodem: ", "       Xmodem: ", "       Ymodem: ", "       Kermit: ",
       "        ASCII: ", "    Externals: ", "Failed Dnload: "},
  };
  static const DirectionTexts upload{
      "File Upload Activity Report ",
      18,
      &StatsRecord::UploadsTotal,
      {&StatsRecord::ZmodemUp, &StatsRecord::XmodemUp, &StatsRecord::YmodemUp,
       &StatsRecord::KermitUp, &StatsRecord::AsciiUp, &StatsRecord::OtherUp,
       &StatsRecord::UploadFailures},
      {"       Zmodem: ", "       Xmodem: ", "       Ymodem: ", "       Kermit: ",
       "        ASCII: ", "    Externals: ", "Failed Upload: "},
  };
  return direction == Direction::Download ? download : upload;
}

}  // namespace

void writeTransferReport(Direction direction, const StatsRecord& record, const DayCounts& days,
                         BulletinWriter& out) {
  const DirectionTexts& texts = textsFor(direction);
  // Member access binds tighter than .*, so this reads the record's field that texts.total points
  // to.
  const Counter total = record.*texts.total;
  // Shares of the total counter; with nothing transferred they stay 0.
  std::array<float, kProtocols> percents{};
  if (total > 0) {
    for (std::size_t i = 0; i < kProtocols; ++i)
      percents[i] = percentage(record.*texts.counts[i], total);
  }

  out.separator();
  out.heading(texts.title, stampOf(record.SetupDate, record.SetupTime));
  out.line(out.colour(Ink::Yellow) + std::string(texts.yellowBlanks, ' ') +
           out.colour(Ink::LightGreen) + "  Daily Average: " + out.colour(Ink::White) +
           formatMask("###.###", averagePerDay(total, days.general)));
  out.line(out.colour(Ink::LightGreen) +
           "Protocols     Total  Zmodem  Xmodem  Ymodem  Kermit  ASCII   Others  Fails");

  std::string quantities = out.colour(Ink::LightGreen) + "  Quantity:" + out.colour(Ink::White) +
                           formatMask("  ######", total);
  // The Total column is a constant 100, whatever the counter holds.
  std::string percentLine = out.colour(Ink::LightGreen) + "Percentage:" +
                            out.colour(Ink::White) + formatMask("  ###.##", 100);
  // The prefix is 30 characters, as is the text before each bar: 15 of label, 7 of count and 8 of
  // percentage. Bars therefore start under the scale as long as the numbers fit their masks.
  BarGraph graph{"Protocol" + std::string(22, ' '), 9, 43, {}};
  for (std::size_t i = 0; i < kProtocols; ++i) {
    const Counter count = record.*texts.counts[i];
    // The "Fails" heading is one character narrower than most others; the shorter mask ends the
    // quantity under it, at column 74.
    const bool failed = i == kProtocols - 1;
    quantities += formatMask(failed ? "  #####" : "  ######", count);
    percentLine += formatMask("  ###.##", percents[i]);
    // The bar is sized by the count against the largest row, not by the percentage: with 100
    // Zmodem files as the largest row of a total of 200, the text says 50% and the bar has the
    // full 43 characters.
    graph.rows.push_back(
        {texts.labels[i], formatMask("###### ", count) + formatMask("###.##% ", percents[i]), count});
  }
  out.line(quantities);
  out.line(percentLine);
  out.barGraph(graph);
}

}  // namespace tallyx::creator
