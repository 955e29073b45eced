// What a run says besides its screen: the speeds no row of the speed table counts.

#include "counting/notices.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "counting/line_classifier.h"

namespace tallyx {
namespace {

TEST(SpeedScan, FindsEveryRunOfDigitsBeforeBaudOrBpsWholeOrInPieces) {
  const struct {
    std::string line;
    std::set<std::string> speeds;
  } cases[] = {
      {"Ann Lee on at 28800 BAUD Sat, 10:00", {"28800 BAUD"}},
      {"connect 57600 bps", {"57600 BPS"}},
      {"CONNECT 115200BAUD/V.42", {"115200 BAUD"}},
      {"x 33600 BPS and 31200 Baud", {"31200 BAUD", "33600 BPS"}},
      {"at 2400  BAUD (two blanks)", {}},
      {"BAUD RATE 9600", {}},
      {"at 9600 BAUDOT", {"9600 BAUD"}},
      {"at 96 00 BPS", {"00 BPS"}},
      {"at 9600 BP S", {}},
      {"at 9600 BBPS", {}},
      {"order 12345678901 BPS", {}},  // ten digits and more are no speed
      {"", {}},
  };
  for (const auto& c : cases) {
    SpeedScan whole;
    whole.feed(c.line);
    EXPECT_EQ(whole.speeds(), c.speeds) << c.line;
    SpeedScan pieces;  // a byte at a time, as a line too long for the buffer arrives
    for (const char byte : c.line) pieces.feed(std::string_view(&byte, 1));
    EXPECT_EQ(pieces.speeds(), c.speeds) << c.line;
  }
}

TEST(UnmatchedSpeeds, CountsTheLinesAndNamesTheSpeedsInNumericOrder) {
  UnmatchedSpeeds unmatched;
  EXPECT_EQ(unmatched.notice(), std::nullopt);
  unmatched.noteLine("Ann at 115200 BAUD");
  unmatched.noteLine("Bob at 28800 BAUD");
  unmatched.noteLine("Cy at 28800 baud");
  unmatched.noteLine("Dee at 57600 BPS and 9600bps");
  unmatched.noteLine("no speed here, BAUD alone");
  EXPECT_EQ(unmatched.lines(), 4);
  EXPECT_EQ(unmatched.notice(),
            "4 lines named a speed that no row of the speed table counts (9600 BPS, 28800 BAUD, "
            "57600 BPS, 115200 BAUD): counted nowhere, not even in Total Calls");
}

TEST(UnmatchedSpeeds, NamesAtMostADozenSpeeds) {
  UnmatchedSpeeds unmatched;
  for (int speed = 100; speed < 120; ++speed) unmatched.noteLine(std::to_string(speed) + " BPS");
  const std::string notice = *unmatched.notice();
  EXPECT_EQ(notice.substr(0, 9), "20 lines ");
  EXPECT_NE(notice.find("111 BPS and more)"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("112 BPS"), std::string::npos) << notice;
}

// Lines noted in two parts, each from nothing, then joined: the notice of noting them all in
// one, at every place of the cut, with the dozen filled from both sides or from one.
TEST(UnmatchedSpeeds, PartsJoinedInOrderSayWhatTheWholeSays) {
  const std::vector<std::vector<std::string>> logs = {
      {"101 BPS", "102 BPS", "101 BPS", "at 103 BAUD and 104 BAUD", "105 BPS"},
      {"1 BPS", "2 BPS", "3 BPS", "4 BPS", "5 BPS", "6 BPS", "1 BPS", "7 BPS", "8 BPS", "9 BPS",
       "10 BPS", "11 BPS", "12 BPS", "13 BPS", "2 BPS", "14 BPS", "x 15 BPS 16 BPS"},
      {"50 BPS", "51 BPS", "52 BPS", "53 BPS", "54 BPS", "1 BPS", "2 BPS", "3 BPS", "4 BPS",
       "5 BPS", "6 BPS", "7 BPS", "50 BPS", "51 BPS", "8 BPS", "9 BPS", "55 BPS"},
  };
  for (const auto& lines : logs) {
    UnmatchedSpeeds whole;
    for (const std::string& line : lines) whole.noteLine(line);
    for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
      UnmatchedSpeeds front, back;
      for (std::size_t n = 0; n < lines.size(); ++n) (n < cut ? front : back).noteLine(lines[n]);
      front.append(back);
      EXPECT_EQ(front.notice(), whole.notice()) << lines[0] << ", cut at " << cut;
    }
  }
}

// Only a line that holds BAUD or BPS and no text of the speed table is looked at for digits.
TEST(UnmatchedSpeeds, TheClassifierPointsOutOnlyLinesThatNoSpeedRowCounted) {
  const LineClassifier classifier;
  const struct {
    std::string line;
    bool looked;
  } cases[] = {
      {"ANN AT 28800 BAUD", true},      {"ANN AT 57600 BPS", true},  {"ANN AT 2400 BAUD", false},
      {"LOCALLY AT 28800 BAUD", false}, {"ANN AT 14400 BPS", false}, {"UPLOADED X.ZIP", false},
  };
  for (const auto& c : cases) {
    TextMatcher::Scan scan = classifier.newScan();
    scan.feed(c.line);
    EXPECT_EQ(classifier.mayNameUnmatchedSpeed(scan.found()), c.looked) << c.line;
  }
}

TEST(Notices, AMadeLogIsNamedAsGiven) {
  EXPECT_EQ(madeLogNotice("ACTIVTY.LOG"), "ACTIVTY.LOG did not exist: made it; nothing counted");
}

}  // namespace
}  // namespace tallyx
