#pragma once
// The building blocks every report of the bulletin is made of: colour switches, whole lines,
// the separator, the two-line report heading and the bar graph. The bulletin is produced as
// a sequence of lines; where they go (a file, a test's list) is the caller's affair.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "record/stats_record.h"

namespace tallyx::creator {

enum class RenderMode { Ansi, Ascii };

// The six colours a bulletin uses, by the names the reports give them.
enum class Ink { LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White };

// The escape sequences of the ANSI bulletin; every one empty in the ASCII bulletin, which is
// therefore the ANSI bulletin with the switches left out.
class ColourSwitches {
 public:
  explicit ColourSwitches(RenderMode mode);
  const std::string& operator()(Ink ink) const { return texts_[static_cast<std::size_t>(ink)]; }

 private:
  std::array<std::string, 6> texts_;
};

// Receives the bulletin one assembled line at a time, without its line end.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void writeLine(std::string_view text) = 0;
};

// Start of a counting period, both texts exactly as the record holds them.
struct PeriodStamp {
  std::string date;  // 10 characters
  std::string time;  // 5 characters
};

// One row of a bar graph: the label and numbers fill the scale prefix, the count sizes the bar.
struct BarRow {
  std::string label;
  std::string numbers;
  std::int64_t count = 0;
};

struct BarGraph {
  std::string scalePrefix;
  int groups = 0;
  int width = 0;  // characters of the longest bar
  std::vector<BarRow> rows;
};

// One counter of a report that shows it as a quantity and as a share of all log-ons, each in
// its own mask, and as a labelled bar.
struct ShareColumn {
  const char* label;
  Counter StatsRecord::*count;
  const char* quantityMask;
  const char* shareMask;
};

// Bar lengths over `counts`: the largest count gets `width` characters; a count of 0 or less
// gets none.
std::vector<int> barLengths(const std::vector<std::int64_t>& counts, int width);

// The scale line's characters behind its prefix: ├, then `groups` groups of ────┼, the last
// one closed by ┤.
std::string scaleRule(int groups);

class BulletinWriter {
 public:
  // Current date and time are taken from `clock` whenever a line that shows them is made.
  BulletinWriter(RenderMode mode, LineSink& sink, Clock& clock);

  const std::string& colour(Ink ink) const { return switches_(ink); }

  void line(std::string_view text);
  // A line that holds nothing but a colour switch: empty in the ASCII bulletin.
  void blankLine(Ink ink);
  void separator();
  // The two lines under a report's separator; "To:" is lined up under "From:".
  void heading(std::string_view title, const PeriodStamp& period);
  void barGraph(const BarGraph& graph);

  std::string currentDate();
  std::string currentTime();  // HH:MM:SS

 private:
  ColourSwitches switches_;
  LineSink& sink_;
  Clock& clock_;
};

// The period stamp of a record's date and time fields, as stored.
PeriodStamp stampOf(const FixedText<10>& date, const FixedText<5>& time);

}  // namespace tallyx::creator
