/*
 * Assembles bulletin text into whole lines and hands each one to a LineSink. A report calls the
 * BulletinWriter, which puts the colour switches into the string itself, so ANSI and ASCII output
 * follow the same path and differ only in whether those switches are empty. For a bar graph the
 * counts are first scaled against the largest one and the rows are written afterwards. The writer
 * holds references to its sink and clock, so both must outlive it.
 */
#include "creator/rendering.h"

#include <cmath>

#include "common/text.h"

namespace tallyx::creator {
namespace {

// Bright foreground on black, in the order of Ink.
constexpr std::array<const char*, 6> kAnsiSwitches = {
    "\x1b[1;32;40m",  // light green
    "\x1b[1;36;40m",  // light cyan
    "\x1b[1;31;40m",  // light red
    "\x1b[1;35;40m",  // light magenta
    "\x1b[1;33;40m",  // yellow
    "\x1b[1;37;40m",  // white
};

// Single bytes of code page 437, not UTF-8: one byte is one column on the screen, which the
// alignment of scale and bars depends on.
constexpr char kScaleStart = '\xC3';   // ├
constexpr char kScaleLine = '\xC4';    // ─
constexpr char kScaleCross = '\xC5';   // ┼
constexpr char kScaleEnd = '\xB4';     // ┤
constexpr char kBarCharacter = '\xAF'; // »

constexpr int kSeparatorWidth = 75;
constexpr std::string_view kGraphTitle =
    "                 Graphic Representation (Relative To Most Used)";

}  // namespace

// The value of an Ink is the index into both arrays, so a new colour needs its switch at the same
// position in kAnsiSwitches and room in texts_.
ColourSwitches::ColourSwitches(RenderMode mode) {
  if (mode == RenderMode::Ascii) return;
  for (std::size_t i = 0; i < texts_.size(); ++i) texts_[i] = kAnsiSwitches[i];
}

std::vector<int> barLengths(const std::vector<std::int64_t>& counts, int width) {
  std::int64_t maximum = 0;
  for (const std::int64_t count : counts) {
    if (count > maximum) maximum = count;
  }
  // With no counts, or none above 0, this keeps the division below from dividing by zero; the
  // lengths then come out as 0.
  if (maximum == 0) maximum = 1;
  // Single precision, and a half goes to the even neighbour: the lengths callers have
  // always seen depend on both.
  const float scale = static_cast<float>(width) / static_cast<float>(maximum);
  std::vector<int> lengths;
  lengths.reserve(counts.size());
  for (const std::int64_t count : counts) {
    // With width 43 and a maximum of 200 the scale is 0.215, so a count of 50 gives 10.75 and a
    // bar of 11. With a maximum of 86 the scale is 0.5: a count of 1 gives 0.5 and no bar, a count
    // of 3 gives 1.5 and a bar of 2.
    const float length = std::nearbyint(static_cast<float>(count) * scale);
    // No count exceeds the maximum, so no length exceeds the width.
    lengths.push_back(length > 0 ? static_cast<int>(length) : 0);
  }
  return lengths;
}

// Each group adds five characters to the first one, so 9 groups make a rule of 46; 0 groups leave
// the start character alone.
std::string scaleRule(int groups) {
  std::string rule(1, kScaleStart);
  for (int group = 1; group <= groups; ++group) {
    rule.append(4, kScaleLine);
    rule += group == groups ? kScaleEnd : kScaleCross;
  }
  return rule;
}

BulletinWriter::BulletinWriter(RenderMode mode, LineSink& sink, Clock& clock)
    : switches_(mode), sink_(sink), clock_(clock) {}

void BulletinWriter::line(std::string_view text) { sink_.writeLine(text); }

void BulletinWriter::blankLine(Ink ink) { line(colour(ink)); }

void BulletinWriter::separator() {
  line(colour(Ink::LightRed) + std::string(kSeparatorWidth, '='));
}

void BulletinWriter::heading(std::string_view title, const PeriodStamp& period) {
  line(colour(Ink::Yellow) + std::string(title) + colour(Ink::LightGreen) + "From: " +
       colour(Ink::White) + period.date + "  " + period.time);
  // "From: " is two characters longer than "To: ", hence the 2: both dates start in the same
  // column.
  const std::string lead(title.size() + 2, ' ');
  line(colour(Ink::LightGreen) + lead + "To: " + colour(Ink::White) + currentDate() + "  " +
       std::string(shortTime(currentTime())));
}

void BulletinWriter::barGraph(const BarGraph& graph) {
  line(colour(Ink::Yellow) + std::string(kGraphTitle));
  line(colour(Ink::LightCyan) + graph.scalePrefix + scaleRule(graph.groups));
  // The largest count must be known before the first row can be written, so the counts are
  // gathered in row order and lengths[i] belongs to rows[i].
  std::vector<std::int64_t> counts;
  for (const BarRow& row : graph.rows) counts.push_back(row.count);
  const std::vector<int> lengths = barLengths(counts, graph.width);
  for (std::size_t i = 0; i < graph.rows.size(); ++i) {
    const BarRow& row = graph.rows[i];
    line(colour(Ink::LightGreen) + row.label + colour(Ink::White) + row.numbers +
         colour(Ink::LightMagenta) +
         std::string(static_cast<std::size_t>(lengths[i]), kBarCharacter));
  }
}

std::string BulletinWriter::currentDate() { return clock_.dateText(); }

std::string BulletinWriter::currentTime() { return clock_.timeText(); }

PeriodStamp stampOf(const FixedText<10>& date, const FixedText<5>& time) {
  return PeriodStamp{text(date), text(time)};
}

}  // namespace tallyx::creator
