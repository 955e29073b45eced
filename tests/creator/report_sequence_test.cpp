/*
 * Checks how whole bulletins are put together: which reports appear, in what order, and how the
 * two modes relate. The tests change a sample record, write the full bulletin through
 * writeBulletin, and either pick out the titles under the separators or address lines by their
 * position. Positions are sums of the lengths of the reports before them, so a line added to an
 * early report moves the later indexes.
 */
#include "creator/report_sequence.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/creator/bulletin_lines.h"

namespace tallyx::creator {
namespace {

using namespace testkit;

const std::string kRule(75, '=');

std::vector<std::string> bulletin(const StatsRecord& record, RenderMode mode = RenderMode::Ascii) {
  return render(mode, [&](BulletinWriter& out) { writeBulletin(record, sampleDays(), out); });
}

// The line under each separator of an ASCII bulletin, up to "From:" where there is one.
std::vector<std::string> titles(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  // Stopping one short keeps lines[i + 1] in range, and passes over the closing separator, which
  // has no title below it.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != kRule) continue;
    const std::string& next = lines[i + 1];
    // Without "From: " find returns npos and substr keeps the whole line, as for the end block.
    // Titles that have it keep their trailing blank.
    found.push_back(next.substr(0, next.find("From: ")));
  }
  return found;
}

// These seven appear even for a new record; the lists after it, up to the end block, can be left
// out.
const std::vector<std::string> kGeneral = {
    "Users Baud Rate Report ", "Daily Activity Report ", "Hourly Activity Report ",
    "Log-Off Report ", "Other General Activities Report ", "File Download Report ",
    "File Upload Activity Report "};
const std::vector<std::string> kBulletins = {"Bulletin Activity Report ",
                                             "Average Daily Bulletin Activity Report "};
const std::vector<std::string> kDoors = {"Door Activity Report ", "Average Daily Door Activity Report "};
const std::vector<std::string> kHooks = {"Menu Hook Activity Report "};
const std::vector<std::string> kEnd = {"End Of Report.   Thank You For Using Tallyx"};

// Appends in the order given, which is the order the reports must have in the bulletin.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct SkipCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(StatsRecord&)> change;
  std::vector<std::string> titles;
};

class SkipRules : public ::testing::TestWithParam<SkipCase> {};

// A leftover separator would add an extra title, so comparing the whole list also finds a report
// that was dropped without its rule.
TEST_P(SkipRules, LeaveOutWholeReportsSeparatorsIncluded) {
  StatsRecord record = sampleRecord();
  GetParam().change(record);
  const std::vector<std::string> lines = bulletin(record);
  EXPECT_EQ(titles(lines), GetParam().titles);
  EXPECT_EQ(lines.back(), kRule);
}

void noBulletins(StatsRecord& r) { r.HighestBulletin = 0; }
void noDoors(StatsRecord& r) { r.HighestDoor = -1; }
// The whole array has to be cleared, since one hook with a count brings the report back.
void noHooks(StatsRecord& r) { r.HookUses.fill(0); }

INSTANTIATE_TEST_SUITE_P(
    Reports, SkipRules,
    ::testing::Values(
        SkipCase{"all", [](StatsRecord&) {}, join({kGeneral, kBulletins, kDoors, kHooks, kEnd})},
        SkipCase{"noBulletins", noBulletins, join({kGeneral, kDoors, kHooks, kEnd})},
        SkipCase{"noDoors", noDoors, join({kGeneral, kBulletins, kHooks, kEnd})},
        SkipCase{"noHooks", noHooks, join({kGeneral, kBulletins, kDoors, kEnd})},
        SkipCase{"noneOfThem",
                 [](StatsRecord& r) {
                   noBulletins(r);
                   noDoors(r);
                   noHooks(r);
                 },
                 join({kGeneral, kEnd})},
        SkipCase{"aNewRecord", [](StatsRecord& r) { r = StatsRecord{}; }, join({kGeneral, kEnd})}),
    [](const auto& generated) { return std::string(generated.param.name); });

// Erases from each escape character through the next m, which ends a switch. In "\x1b[1;31;40m"
// the m is 9 characters after the escape, so 10 are removed.
std::string withoutSwitches(std::string line) {
  for (std::size_t at; (at = line.find('\x1b')) != std::string::npos;) line.erase(at, line.find('m', at) - at + 1);
  return line;
}

TEST(Modes, TheAsciiBulletinIsTheAnsiOneWithoutItsSwitches) {
  const std::vector<std::string> ansi = bulletin(sampleRecord(), RenderMode::Ansi);
  const std::vector<std::string> ascii = bulletin(sampleRecord(), RenderMode::Ascii);
  // The loop indexes both lists by one counter, so unequal sizes must stop the test here.
  ASSERT_EQ(ansi.size(), ascii.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    EXPECT_EQ(withoutSwitches(ansi[i]), ascii[i]) << "line " << i + 1;
    EXPECT_EQ(ascii[i].find('\x1b'), std::string::npos) << "line " << i + 1;
  }
  // The sample has every report: header 18, call volume 19 + 16 + 38, log-offs and other 14 + 5,
  // transfers 16 + 16, bulletins 10 + 9, doors 12 + 10, hooks 14, end 3.
  EXPECT_EQ(ascii.size(), 200u);
  // The last switch in force is light red, and nothing resets it.
  EXPECT_EQ(ansi.back(), "\x1b[1;31;40m" + kRule);
}

// A blank line in ANSI mode still carries a light cyan or white switch, so blanks are looked for
// in the ASCII lines and the same positions checked in the other list.
TEST(Modes, BlankLinesHoldOneSwitchOrNothing) {
  const std::vector<std::string> ansi = bulletin(sampleRecord(), RenderMode::Ansi);
  const std::vector<std::string> ascii = bulletin(sampleRecord(), RenderMode::Ascii);
  int blank = 0;
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    if (!ascii[i].empty()) continue;
    ++blank;
    EXPECT_TRUE(ansi[i] == "\x1b[1;36;40m" || ansi[i] == "\x1b[1;37;40m") << "line " << i + 1;
  }
  EXPECT_EQ(blank, 5);  // header 2, baud, daily and hourly one each
}

// The total is raised after the baud rate report has shown the stored 0 and before the log-off
// report divides by it. Without the raise the 12 normal log-offs would be divided by 0; with it
// they make 12 / 1, or 1200 percent.
TEST(ShareGuard, LaterReportsDivideByTheRaisedTotal) {
  StatsRecord record = sampleRecord();
  record.TotalLogons = 0;
  const std::vector<std::string> lines = bulletin(record);
  EXPECT_EQ(lines[18 + 3], "     Total Calls:      0    Average Number Of Calls Per Day:    0.00");
  // The log-off report, after header 18, baud 19, daily 16 and hourly 38 lines: 12 of 1.
  EXPECT_EQ(lines[91 + 6], "Percentage:  %1200.00   500.00    100.00      200.00        0.00");
}

}  // namespace
}  // namespace tallyx::creator
