#pragma once
// What a run says on standard error besides its screen: no failure, but what the sysop should
// know of the night. The counts are the tables' whatever is said here.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tallyx::reporter {

// "ACTIVTY.LOG did not exist: made it; nothing counted", with the name as given.
std::string madeLogNotice(std::string_view path);

// The speeds a line names: a run of digits, then BAUD or BPS, with a blank between or none,
// in any case ("28800 BAUD", "57600bps"). Fed a line whole or piece by piece.
class SpeedScan {
 public:
  void feed(std::string_view piece);
  const std::set<std::string>& speeds() const { return speeds_; }
  void reset();

 private:
  void take(char c);
  void restart();

  std::string digits_;    // the run of digits just read
  bool tooLong_ = false;  // for any speed
  bool blank_ = false;    // and one blank behind it
  std::string unit_;      // and the letters of BAUD or BPS read so far
  std::set<std::string> speeds_;
};

// The log-on lines the speed table has no row for: the lines that named a speed and matched
// no row, and which speeds they named.
class UnmatchedSpeeds {
 public:
  // A line that matched no row of the speed table, scanned for the speeds it names.
  void note(const SpeedScan& scan);
  void noteLine(std::string_view line);

  std::int64_t lines() const { return lines_; }
  // What the run says at its end; none when no such line was met.
  std::optional<std::string> notice() const;

 private:
  static constexpr std::size_t kNamedSpeeds = 12;  // the most speeds named in the notice
  std::int64_t lines_ = 0;
  std::set<std::string> speeds_;
  bool more_ = false;  // speeds beyond those kept
};

}  // namespace tallyx::reporter
