#pragma once
// What a run says on standard error besides its screen: no failure, but what the sysop should
// know of the night. The counts are the tables' whatever is said here.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tallyx {

// "ACTIVTY.LOG did not exist: made it; nothing counted", with the name as given.
std::string madeLogNotice(std::string_view path);

// The speeds a line names: a run of digits, then BAUD or BPS, with a blank between or none,
// in any case ("28800 BAUD", "57600bps"). Fed a line whole or piece by piece.
class SpeedScan {
 public:
  void feed(std::string_view piece);
  std::set<std::string> speeds() const { return {found_.begin(), found_.end()}; }
  void reset();

 private:
  void take(char c);
  void found(std::string speed);
  void restart();

  std::string digits_;    // the run of digits just read
  bool tooLong_ = false;  // for any speed
  bool blank_ = false;    // and one blank behind it
  std::string unit_;      // and the letters of BAUD or BPS read so far
  // Each speed once, in the order found. Every line a counter streams is scanned, most of
  // them naming a speed of the table: the vector keeps its room from line to line, and a
  // speed fits a string's own room, so that the scan takes no memory a line.
  std::vector<std::string> found_;
};

// The log-on lines the speed table has no row for: the lines that named a speed and matched
// no row, and which speeds they named.
class UnmatchedSpeeds {
 public:
  // A line that matched no row of the speed table, scanned for the speeds it names.
  void note(const SpeedScan& scan);
  void noteLine(std::string_view line);
  // What `later` noted of the lines behind these, as if noted here: the same notice whether
  // a stretch is counted in one piece or in pieces, each from nothing, then put together.
  void append(const UnmatchedSpeeds& later);

  std::int64_t lines() const { return lines_; }
  // What the run says at its end; none when no such line was met.
  std::optional<std::string> notice() const;

 private:
  static constexpr std::size_t kNamedSpeeds = 12;  // the most speeds named in the notice
  void keep(const std::string& speed);

  std::int64_t lines_ = 0;
  // The first kNamedSpeeds speeds met, in the order met: those that a count in one piece
  // keeps of these lines and of any before them that named fewer.
  std::vector<std::string> speeds_;
  bool more_ = false;  // speeds beyond those kept
};

}  // namespace tallyx
