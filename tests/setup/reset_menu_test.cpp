// The reset menu: the period stamps, the date check, the reset questions and the save.

#include "setup/reset_menu.h"

#include <gtest/gtest.h>

#include "console/program.h"
#include "tests/setup/session_rig.h"
#include "tests/support/golden_screen.h"

namespace tallyx::setup {
namespace {

using namespace testkit;
using namespace testkit::keys;

const std::string kNow = "12-22-2026";  // the fake clock's date and, below, its time
const std::string kNowTime = "21:05";
const std::string kMessage = "Invalid Or Out Of Range Date  Use Format MM-DD-YYYY    Example: 03-12-1994";

// Four different times, so that a stamp shown or stored for the wrong period is noticed. The dates
// are those of patternRecord() and have to be valid, as Down does not leave an invalid one.
StatsRecord stampedRecord() {
  StatsRecord record = patternRecord();
  store(record.SetupTime, "10:11");
  store(record.BulletinSetupTime, "12:13");
  store(record.DoorSetupTime, "14:15");
  store(record.HookSetupTime, "16:17");
  return record;
}

// The reset menu's twelve fields in focus order: the dates and times, then the questions.
const Place kFieldPlaces[12] = {{3, 29}, {3, 62}, {4, 29}, {4, 62}, {5, 29}, {5, 62},
                                {6, 29}, {6, 62}, {19, 51}, {20, 51}, {21, 51}, {22, 51}};

// From the first date field to a question (1 to 4) with Down.
std::vector<Key> toQuestion(int question) {
  // Eight stamp fields come before the questions, so question 1 takes 8 times Down and question 4
  // takes 11.
  return repeat(kDown, static_cast<std::size_t>(7 + question));
}

class ResetMenu : public ::testing::Test {
 protected:
  SessionRig session;
  void SetUp() override { session.prepare(stampedRecord()); }
  void inMenu(const std::vector<Key>& keys) { session.run(kToResetMenu + keys); }
  // Takes the index into kFieldPlaces, from 0 to 11, whereas toQuestion() counts questions from 1:
  // question 1 is field 8.
  bool focusOn(int field) const { return session.focusAt(kFieldPlaces[field].row, kFieldPlaces[field].column); }
  const Screen& screen() { return session.screen(); }
};

TEST_F(ResetMenu, ShowsItsTextsStampsAndAnswers) {
  inMenu({});
  expectGoldenScreen(screen(), "setup_reset.txt");
}

TEST_F(ResetMenu, NewRecordGetsTodayInEveryStamp) {
  SessionRig fresh;  // no Tallyx.dat at all
  fresh.run(kToResetMenu);
  // One row for each period: general, bulletins, doors and menu hooks, with the date in column 29
  // and the time in column 62.
  for (int row = 3; row <= 6; ++row) {
    EXPECT_EQ(rowText(fresh.screen(), row, 29, 10), kNow) << row;
    EXPECT_EQ(rowText(fresh.screen(), row, 62, 5), kNowTime) << row;
  }
}

// In the four unset cases the month reads as zero, whether it is made of zero bytes, blanks or
// noughts; " 0-12-1990" counts as unset although its day and year are filled in. A month of 1 is
// enough to count as set, with a leading blank too.
TEST_F(ResetMenu, StampsOnlyWhenTheSetupDateIsUnset) {
  const struct {
    std::string setupDate;
    bool stamped;
  } table[] = {{std::string(10, '\0'), true}, {"          ", true}, {"00-00-0000", true},
               {" 0-12-1990", true},           {"01-01-1990", false}, {" 1-01-1990", false}};
  for (const auto& entry : table) {
    SessionRig run;
    StatsRecord record{};
    store(record.SetupDate, entry.setupDate);
    // The general date alone decides on arrival: when it is unset, this door date is replaced
    // although it was set.
    store(record.DoorSetupDate, "07-07-1997");
    run.prepare(record);
    run.run(kToResetMenu);
    const std::string door = rowText(run.screen(), 5, 29, 10);
    EXPECT_EQ(door, entry.stamped ? kNow : "07-07-1997") << "[" << entry.setupDate << "]";
    // The bulletin date was left as zero bytes in the record. With the general date set, arriving
    // at the menu does not fill it in, and the zero bytes reach the screen as they are.
    EXPECT_EQ(rowText(run.screen(), 4, 29, 10), entry.stamped ? kNow : std::string(10, '\0'));
  }
}

// Months run from 1 to 12 and days from 1 to 31 whatever the month, so 02-31-1994 passes. The year
// must be 1988 or later, and both dashes are required. Blanks beside a single digit and at the end
// do no harm. In "12-01-19941" the year is read as 9941, which is in range.
TEST(DateCheck, FollowsTheFormatAndTheRanges) {
  const struct {
    const char* date;
    bool valid;
  } table[] = {
      {"12-01-1994", true},  {"13-01-1994", false}, {"00-01-1994", false}, {"12-00-1994", false},
      {"12-32-1994", false}, {"12-31-1994", true},  {"02-31-1994", true},  {"12-01-1987", false},
      {"01-01-1988", true},  {"12-01-2026", true},  {"12-31-9999", true},  {"12-01-0000", false},
      {"12/01/1994", false}, {"12-01/1994", false}, {"12-01-199", false},  {"", false},
      {"          ", false}, {" 1-05-1994", true},  {"1 -05-1994", true},  {"12-01-1994  ", true},
      {"ab-cd-efgh", false}, {"12-01-19941", true},  // only the last four are the year
  };
  for (const auto& entry : table) EXPECT_EQ(isValidDate(entry.date), entry.valid) << "[" << entry.date << "]";
}

// The check runs when the field is left. A refused date stays on show, with the message in row 2
// and the focus still on the date.
TEST_F(ResetMenu, InvalidDateBeepsShowsTheMessageAndIsEditedAgain) {
  inMenu(script({"13-01-1994", kEnter}));
  EXPECT_EQ(session.rig.speaker.beeps, 1);
  EXPECT_EQ(rowText(screen(), 2), padded(kMessage));
  EXPECT_TRUE(coloured(screen(), 2, 1, static_cast<int>(kMessage.size()), kBrightWhite));
  EXPECT_TRUE(focusOn(0));
  EXPECT_EQ(rowText(screen(), 3, 29, 10), "13-01-1994");
}

TEST_F(ResetMenu, ValidDateMovesOnAndClearsTheMessage) {
  // The second date replaces the refused one as it is typed. The count of beeps stays at 1, so the
  // valid date added none.
  inMenu(script({"13-01-1994", kEnter, "12-01-2026", kEnter}));
  EXPECT_EQ(session.rig.speaker.beeps, 1);
  EXPECT_EQ(rowText(screen(), 2), padded(""));
  EXPECT_TRUE(focusOn(1));
}

TEST_F(ResetMenu, BlankDateIsInvalid) {
  StatsRecord record = stampedRecord();
  store(record.BulletinSetupDate, "");
  // Replaces the record that SetUp() prepared. The general date in it is set, so the menu does not
  // stamp the blank bulletin date on arrival, and the third Enter meets it as field 2.
  session.prepare(record);
  inMenu({kEnter, kEnter, kEnter});
  EXPECT_EQ(session.rig.speaker.beeps, 1);
  EXPECT_EQ(rowText(screen(), 2), padded(kMessage));
  EXPECT_TRUE(focusOn(2));
}

TEST_F(ResetMenu, NoKeyLeavesAnInvalidDate) {
  // The slashes make the date invalid. F10, F1, Up and Down each run the check and beep once, so
  // F10 gets no further and nothing is written.
  inMenu(script({"12/01/1994", kF10, kF1, kUp, kDown}));
  EXPECT_EQ(session.rig.speaker.beeps, 4);
  EXPECT_EQ(session.title(), padded(kResetTitle));
  EXPECT_TRUE(focusOn(0));
  EXPECT_EQ(session.disk.writes(), 0);
}

// Here the date is valid and the keys themselves are refused, so this counts as tones and not as
// beeps.
TEST_F(ResetMenu, EscapeIsRefused) {
  inMenu({kEscape, kF2});
  EXPECT_EQ(session.rig.speaker.tones, 2);
  EXPECT_EQ(session.title(), padded(kResetTitle));
}

TEST_F(ResetMenu, FocusRunsThroughTwelveFieldsAndWraps) {
  const struct {
    std::vector<Key> keys;
    int field;
  } table[] = {{{}, 0},       {{kDown}, 1},          {{kEnter, kEnter}, 2}, {repeat(kDown, 8), 8},
               {{kUp}, 11},    {{kUp, kUp}, 10},      {repeat(kDown, 11), 11},
               {repeat(kDown, 11) + std::vector<Key>{kEnter}, 0}, {script({kUp, "n"}), 0}};
  for (const auto& entry : table) {
    SessionRig run;
    run.prepare(stampedRecord());
    run.run(kToResetMenu + entry.keys);
    const Place place = kFieldPlaces[entry.field];
    EXPECT_TRUE(run.focusAt(place.row, place.column)) << "field " << entry.field;
  }
}

TEST_F(ResetMenu, LowerCaseYShowsYAndMovesOnAtOnce) {
  inMenu(toQuestion(3) + script({"y"}));
  EXPECT_EQ(rowText(screen(), 21, 51, 1), "Y");
  EXPECT_TRUE(coloured(screen(), 21, 51, 1, kLightMagenta));
  EXPECT_TRUE(focusOn(11));
}

TEST_F(ResetMenu, QuestionRefusesAllButYAndN) {
  // "x", "1" and the blank cost a tone each and leave the focus where it is; "Y" is taken and
  // moves it to the second question, field 9.
  inMenu(toQuestion(1) + script({"x", "1", " ", "Y"}));
  EXPECT_EQ(session.rig.speaker.tones, 3);
  EXPECT_TRUE(focusOn(9));
}

// Where each group's counters and period stamp lie in the record.
struct GroupCase {
  int question;
  // Byte offsets in the file, counted from 0. The byte at last belongs to the group, hence the + 1
  // in afterReset().
  std::size_t first;
  std::size_t last;
  std::size_t dateOffset;
  std::size_t timeOffset;
};

std::string afterReset(std::string bytes, const GroupCase& group) {
  // Puts in as many zero bytes as it takes out, 260 for group 1 (102 to 361), so the length stays
  // the same and the offsets after it still hold.
  bytes.replace(group.first, group.last + 1 - group.first, group.last + 1 - group.first, '\0');
  bytes.replace(group.dateOffset, 10, kNow);
  bytes.replace(group.timeOffset, 5, kNowTime);
  return bytes;
}

// The numbers are written out and not taken from StatsRecord, so a field that moves in the record
// fails these tests. In groups 2 to 4 the counters follow the stamp directly: date at 362, time at
// 372, counters from 377. In group 1 they start at 102, and bytes 15 to 101 between must survive a
// reset.
const GroupCase kGroups[] = {
    {1, 102, 361, 0, 10},
    {2, 377, 536, 362, 372},
    {3, 1472, 1671, 1457, 1467},
    {4, 2837, 2872, 2822, 2832},
};

TEST(ResetGroups, YesClearsExactlyItsGroupAndStampsItsPeriod) {
  for (const GroupCase& group : kGroups) {
    SessionRig session;
    session.prepare(stampedRecord());
    const std::string before = session.fileBytes();
    session.run(kToResetMenu + toQuestion(group.question) + script({"Y", kF10}));
    ASSERT_EQ(session.status, ExitStatus::Done);
    // Compares the whole file, so clearing a neighbouring group or one byte too many fails as
    // well.
    EXPECT_EQ(session.fileBytes(), afterReset(before, group)) << "question " << group.question;
  }
}

TEST(ResetGroups, EveryQuestionAnsweredYesClearsEveryGroup) {
  SessionRig session;
  session.prepare(stampedRecord());
  std::string expected = session.fileBytes();
  // Four letters are enough for four questions, since each answer moves on. The last one wraps to
  // the first date, and F10 saves from there.
  session.run(kToResetMenu + toQuestion(1) + script({"yyyy", kF10}));
  for (const GroupCase& group : kGroups) expected = afterReset(expected, group);
  EXPECT_EQ(session.fileBytes(), expected);
}

TEST(ResetGroups, AnswerKeptWhenTheFieldIsLeftWithoutTyping) {
  SessionRig session;
  session.prepare(stampedRecord());
  const std::string before = session.fileBytes();
  // After "y" the focus is on question 2. Up returns to question 1, and Down leaves it untouched;
  // the yes must still count at F10.
  session.run(kToResetMenu + toQuestion(1) + script({"y", kUp, kDown, kF10}));
  EXPECT_EQ(session.fileBytes(), afterReset(before, kGroups[0]));
}

// Answers live as long as one visit to the menu. The first session comes back and sees four times
// N; the second also saves, and the file must be as it was.
TEST(ResetGroups, F1ForgetsTheAnswers) {
  SessionRig session;
  session.prepare(stampedRecord());
  const std::string before = session.fileBytes();
  session.run(kToResetMenu + toQuestion(1) + script({"yy", kF1, kEscape}));
  for (int row = 19; row <= 22; ++row) EXPECT_EQ(rowText(session.screen(), row, 51, 1), "N");
  SessionRig save;
  save.prepare(stampedRecord());
  save.run(kToResetMenu + toQuestion(1) + script({"yy", kF1, kEscape, kF10}));
  EXPECT_EQ(save.fileBytes(), before);
}

TEST(ResetGroups, EditedStampsSurviveF1AndAreSavedUnlessReset) {
  SessionRig session;
  session.prepare(stampedRecord());
  std::string expected = session.fileBytes();
  // A new general date and time, a new door time; then the doors are reset as well.
  session.run(kToResetMenu + script({"01-02-1990", kEnter, "08:09", kF1, kEscape, repeat(kDown, 5),
                                     "23:59", kF1, kEscape}) +
              toQuestion(3) + script({"Y", kF10}));
  expected.replace(0, 10, "01-02-1990");
  expected.replace(10, 5, "08:09");
  // Has to come last: the reset puts the clock's time over the 23:59 typed for the doors, while
  // the general date and time stay as typed.
  expected = afterReset(expected, kGroups[2]);
  EXPECT_EQ(session.fileBytes(), expected);
}

// TALLYX stamps only the general period of a new record; saving the menu once gives each
// other period whose date is still blank its start, and leaves every set date as it was.
TEST(ResetGroups, SavingStampsEachPeriodWhoseDateIsBlank) {
  SessionRig session;
  StatsRecord made{};  // as a first run of TALLYX leaves it
  // The general date is set, so nothing is stamped on arrival at the menu. The stamps expected
  // below can then come from the save alone.
  store(made.SetupDate, "12-01-2026");
  store(made.SetupTime, "04:30");
  made.TotalLogons = 3;
  store(made.DoorSetupDate, "07-07-1997");
  store(made.DoorSetupTime, "07:07");
  session.prepare(made);
  std::string expected = session.fileBytes();
  session.run(kToResetMenu + script({kF10}));
  ASSERT_EQ(session.status, ExitStatus::Done);
  // Bulletins and menu hooks had no date and get one. The doors keep 07-07-1997, and the three
  // logons stay, as stamping a period clears no counter.
  expected.replace(362, 10, kNow);  // bulletins
  expected.replace(372, 5, kNowTime);
  expected.replace(2822, 10, kNow);  // menu hooks
  expected.replace(2832, 5, kNowTime);
  EXPECT_EQ(session.fileBytes(), expected);
}

// Unlike a date, a time is not checked when its field is left: "ab" is stored, filled up with
// blanks to five characters.
TEST(ResetGroups, TimesAreStoredUnchecked) {
  SessionRig session;
  session.prepare(stampedRecord());
  std::string expected = session.fileBytes();
  session.run(kToResetMenu + script({kDown, "ab", kF10}));
  expected.replace(10, 5, "ab   ");
  EXPECT_EQ(session.fileBytes(), expected);
}

// The board's history: a reset saved with F10 adds one entry that names the groups cleared
// and the moment (the fake clock's); a save that clears nothing adds none.
TEST(ResetGroups, TheHistorySaysWhichGroupsWereClearedAndWhen) {
  const struct {
    std::vector<Key> answers;
    std::size_t entries;
    const char* groups;
  } cases[] = {
      {toQuestion(3) + script({"Y", kF10}), 1, "Doors"},
      {toQuestion(1) + script({"yyyy", kF10}), 1, "General + Bulletins + Doors + Menu hooks"},
      {toQuestion(1) + script({"y", kDown, kDown, "y", kF10}), 1, "General + Menu hooks"},
      {toQuestion(1) + script({"yy", kF1, kEscape, kF10}), 0, ""},  // F1 forgets the answers
      {script({kF10}), 0, ""},
  };
  // In the third case "y" on question 1 moves to question 2, two Downs pass questions 2 and 3
  // unanswered, and the second "y" falls on question 4: General and Menu hooks. However many
  // groups are cleared, one save makes one entry.
  for (const auto& c : cases) {
    SessionRig session;
    session.prepare(stampedRecord());
    session.run(kToResetMenu + c.answers);
    ASSERT_EQ(session.status, ExitStatus::Done) << c.groups;
    // The checksum is made from the record read back from the file, so this can be done only after
    // the run has saved.
    const std::vector<HistoryEntry> entries =
        readHistory(systemDisk(), recordChecksum(encode(session.stored())));
    // Must stop the test on a wrong count, because entries[0] is read below; cases that expect no
    // entry end at the next line.
    ASSERT_EQ(entries.size(), c.entries) << c.groups;
    if (c.entries == 0) continue;
    EXPECT_EQ(entries[0].kind, HistoryEntry::Kind::Reset);
    EXPECT_EQ(resetGroupNames(entries[0].groups), c.groups);
    EXPECT_EQ(entries[0].date, kNow);
    EXPECT_EQ(entries[0].time, kNowTime);
  }
}

}  // namespace
}  // namespace tallyx::setup
