// The manual's section of the log texts is made from the tables: every text the reporter
// looks for is in it, each as the line must hold it.

#include "reporter/texts_manual.h"

#include <gtest/gtest.h>

#include <string>

#include "counting/line_classifier.h"

namespace tallyx::reporter {
namespace {

// A text as the section writes it: between quotes, blanks unbreakable, "-" as roff's minus,
// and roff's \% (no break inside) in front of the opening quote, not behind it, where it
// would mark a place to break the line.
std::string asWritten(const std::string& text) {
  std::string roff = "\\%\\(lq";
  for (const char c : text)
    roff += c == ' ' ? std::string("\\ ") : c == '-' ? "\\-" : std::string(1, c);
  return roff + "\\(rq";
}

TEST(LogTextsSection, NamesEveryTextOfTheTablesThatMovesACounter) {
  const std::string section = logTextsSection();
  ASSERT_EQ(section.rfind(".SH LOG TEXTS\n", 0), 0u);
  const LineClassifier classifier;
  for (const std::string& text : classifier.texts()) {
    if (text == "BAUD" || text == "BPS") continue;  // the units, not texts that count
    const bool numbered = text.starts_with("BULLETIN #") || text.starts_with("DOOR") ||
                          text.starts_with("* DOOR #: ") || (text.size() == 3 && text[2] == ':');
    if (numbered) continue;  // given as ranges, checked below
    EXPECT_NE(section.find(asWritten(text)), std::string::npos) << "[" << text << "]";
  }
}

TEST(LogTextsSection, GivesTheTextsAndRangesOfTheSpecification) {
  const std::string section = logTextsSection();
  for (const std::string text : {"LOCALLY",
                                 "300 BAUD",
                                 "38400 BPS",
                                 " SAT,",
                                 " FRI,",
                                 "00:",
                                 "23:",
                                 " NORMALLY",
                                 "ACTIVITY.",
                                 "UPLOAD FAILURE",
                                 "DROPDOS.BAT",
                                 "* MENU HOOK",
                                 " XMODEM",
                                 " ASCII",
                                 "BULLETIN #1 READ",
                                 "BULLETIN #40 READ",
                                 "DOOR1.BAT",
                                 "DOOR50.BAT",
                                 "* DOOR #: 1 ",
                                 "* DOOR #: 50 ",
                                 "* MENU HOOK (MAIN1.BAT)",
                                 "* MENU HOOK (SYSOP2.BAT)"}) {
    EXPECT_NE(section.find(asWritten(text)), std::string::npos) << "[" << text << "]";
  }
  // The speed table's order is its test order: 300 before 1200, LOCALLY first.
  EXPECT_LT(section.find(asWritten("LOCALLY")), section.find(asWritten("300 BAUD")));
  EXPECT_LT(section.find(asWritten("300 BAUD")), section.find(asWritten("1200 BAUD")));
  EXPECT_LT(section.find(asWritten("19200 BAUD")), section.find(asWritten("38400 BAUD")));
  EXPECT_NE(section.find("and takes 1 from \\fB\\%UploadsTotal"), std::string::npos);
}

}  // namespace
}  // namespace tallyx::reporter
