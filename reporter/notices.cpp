/*
 * Finds speeds such as "28800 BAUD" in log lines and words what a run says at its end about lines
 * no table row counted. SpeedScan reads character by character and collects speeds in one
 * spelling; UnmatchedSpeeds merges them over the lines and builds the sentence.
 */
#include "reporter/notices.h"

#include <algorithm>
#include <vector>

#include "reporter/classification_tables.h"

namespace tallyx::reporter {
namespace {

constexpr std::size_t kLongestSpeed = 9;  // digits; a longer run is no speed

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Speeds in numeric order: 9600 before 14400.
bool lowerSpeed(const std::string& a, const std::string& b) {
  // The blank's position is the number of digits, so 2400 (4) sorts before 19200 (5); at equal
  // lengths text order is numeric order.
  const std::size_t da = a.find(' '), db = b.find(' ');
  return da != db ? da < db : a < b;
}

}  // namespace

std::string madeLogNotice(std::string_view path) {
  return std::string(path) + " did not exist: made it; nothing counted";
}

// The state outlives the call, so a speed split between two pieces is still found; reset() must
// come between lines fed to one scan.
void SpeedScan::feed(std::string_view piece) {
  for (const char c : piece) take(upper(c));
}

void SpeedScan::reset() {
  restart();
  speeds_.clear();
}

void SpeedScan::restart() {
  digits_.clear();
  tooLong_ = false;
  blank_ = false;
  unit_.clear();
}

void SpeedScan::take(char c) {
  if (!unit_.empty() || (!digits_.empty() && c == 'B')) {
    unit_ += c;
    for (const std::string_view unit : kSpeedUnits) {
      if (unit == unit_) {
        // Stored with one blank and in capitals, so "9600bps" and "9600 BPS" are one entry.
        if (!tooLong_) speeds_.insert(digits_ + " " + unit_);
        restart();
        return;
      }
      if (unit.starts_with(unit_)) return;
    }
    restart();  // no unit after all; the character may begin a speed of its own
  }
  if (isDigit(c)) {
    // Digits behind a blank begin a new run: "12 9600 BAUD" names 9600, not 129600.
    if (blank_) restart();
    if (digits_.size() < kLongestSpeed) {
      digits_ += c;
    } else {
      tooLong_ = true;
    }
  } else if (c == ' ' && !digits_.empty() && !blank_) {
    blank_ = true;
  } else {
    restart();
  }
}

void UnmatchedSpeeds::note(const SpeedScan& scan) {
  std::size_t named = 0;
  for (const std::string& speed : scan.speeds()) {
    ++named;
    // Once the set is full, a new speed only sets more_; one already kept does not.
    if (speeds_.size() < kNamedSpeeds || speeds_.contains(speed)) {
      speeds_.insert(speed);
    } else {
      more_ = true;
    }
  }
  if (named > 0) ++lines_;
}

void UnmatchedSpeeds::noteLine(std::string_view line) {
  SpeedScan scan;
  scan.feed(line);
  note(scan);
}

std::optional<std::string> UnmatchedSpeeds::notice() const {
  if (lines_ == 0) return std::nullopt;
  std::vector<std::string> sorted(speeds_.begin(), speeds_.end());
  std::sort(sorted.begin(), sorted.end(), lowerSpeed);
  std::string named;
  for (const std::string& speed : sorted) named += (named.empty() ? "" : ", ") + speed;
  if (more_) named += " and more";
  return std::to_string(lines_) + (lines_ == 1 ? " line named a speed" : " lines named a speed") +
         " that no row of the speed table counts (" + named +
         "): counted nowhere, not even in Total Calls";
}

}  // namespace tallyx::reporter
