#include "counting/notices.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "counting/classification_tables.h"

namespace tallyx {
namespace {

constexpr std::size_t kLongestSpeed = 9;  // digits; a longer run is no speed

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Speeds in numeric order: 9600 before 14400.
bool lowerSpeed(const std::string& a, const std::string& b) {
  const std::size_t da = a.find(' '), db = b.find(' ');
  return da != db ? da < db : a < b;
}

}  // namespace

std::string madeLogNotice(std::string_view path) {
  return std::string(path) + " did not exist: made it; nothing counted";
}

void SpeedScan::feed(std::string_view piece) {
  for (const char c : piece) take(upper(c));
}

void SpeedScan::reset() {
  restart();
  found_.clear();
}

void SpeedScan::restart() {
  digits_.clear();
  tooLong_ = false;
  blank_ = false;
  unit_.clear();
}

void SpeedScan::found(std::string speed) {
  if (std::find(found_.begin(), found_.end(), speed) == found_.end())
    found_.push_back(std::move(speed));
}

void SpeedScan::take(char c) {
  if (!unit_.empty() || (!digits_.empty() && c == 'B')) {
    unit_ += c;
    for (const std::string_view unit : kSpeedUnits) {
      if (unit == unit_) {
        if (!tooLong_) found(digits_ + " " + unit_);
        restart();
        return;
      }
      if (unit.starts_with(unit_)) return;
    }
    restart();  // no unit after all; the character may begin a speed of its own
  }
  if (isDigit(c)) {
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

void UnmatchedSpeeds::keep(const std::string& speed) {
  if (std::find(speeds_.begin(), speeds_.end(), speed) != speeds_.end()) return;
  if (speeds_.size() < kNamedSpeeds) {
    speeds_.push_back(speed);
  } else {
    more_ = true;
  }
}

void UnmatchedSpeeds::note(const SpeedScan& scan) {
  const std::set<std::string> speeds = scan.speeds();
  for (const std::string& speed : speeds) keep(speed);
  if (!speeds.empty()) ++lines_;
}

// Of the speeds `later` met, the ones these lines leave room for are among its first
// kNamedSpeeds: each one before them that it does not keep is one of those kept here. Where
// it met more than that, some speed is left out whatever was kept here.
void UnmatchedSpeeds::append(const UnmatchedSpeeds& later) {
  lines_ += later.lines_;
  for (const std::string& speed : later.speeds_) keep(speed);
  more_ = more_ || later.more_;
}

void UnmatchedSpeeds::noteLine(std::string_view line) {
  SpeedScan scan;
  scan.feed(line);
  note(scan);
}

std::optional<std::string> UnmatchedSpeeds::notice() const {
  if (lines_ == 0) return std::nullopt;
  std::vector<std::string> sorted = speeds_;
  std::sort(sorted.begin(), sorted.end(), lowerSpeed);
  std::string named;
  for (const std::string& speed : sorted) named += (named.empty() ? "" : ", ") + speed;
  if (more_) named += " and more";
  return std::to_string(lines_) + (lines_ == 1 ? " line named a speed" : " lines named a speed") +
         " that no row of the speed table counts (" + named +
         "): counted nowhere, not even in Total Calls";
}

}  // namespace tallyx
