// The bulletin and door name screens.

#include "setup/name_screens.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "console/program.h"
#include "tests/setup/session_rig.h"
#include "tests/support/golden_screen.h"

namespace tallyx::setup {
namespace {

using namespace testkit;
using namespace testkit::keys;

std::string numbered(const char* prefix, std::size_t n) {
  char name[16];
  // Two digits at least, so 7 gives "B07" with the prefix B. snprintf cuts a longer text to fit
  // the 16 bytes, the closing zero included.
  std::snprintf(name, sizeof name, "%s%02zu", prefix, n);
  return name;
}

StatsRecord namedRecord() {
  StatsRecord record = patternRecord();
  // Numbers on the screens start at 1 and the arrays at 0, hence n - 1: bulletin 39 is
  // BulletinNames[38].
  for (std::size_t n = 1; n <= kBulletinCount; ++n)
    store(record.BulletinNames[n - 1], numbered("B", n));
  for (std::size_t n = 1; n <= kDoorCount; ++n) store(record.DoorNames[n - 1], numbered("D", n));
  record.HighestBulletin = 7;
  record.HighestDoor = 21;
  return record;
}

// The two screens as the sysop sees them.
struct NameScreenCase {
  const char* name;
  std::vector<Key> toScreen;
  const char* golden;  // the screen on arrival, the focus on the highest number
  std::string title;
  Place highest;
  Place firstName;
  // The highest number the top field accepts. A third of it is also the count of names in a
  // column.
  int largest;
  std::size_t lastName;
  Place lastNamePlace;
  // A pointer to member, so the same test can read HighestBulletin or HighestDoor out of a stored
  // record.
  std::int16_t StatsRecord::*highestField;
};

// googletest finds this by the type's namespace and uses it to print the parameter; without it the
// output would be a dump of the struct's bytes.
void PrintTo(const NameScreenCase& c, std::ostream* os) { *os << c.name; }

// 39 names in three columns make 13 rows, from row 5 to row 17. The columns are 26 apart, so names
// start in columns 3, 29 and 55, and the last one is at row 17, column 55.
const NameScreenCase kBulletins{
    .name = "Bulletins",
    .toScreen = kToBulletins,
    .golden = "setup_bulletins.txt",
    .title = kBulletinTitle,
    .highest = {3, 45},
    .firstName = {5, 3},
    .largest = 39,
    .lastName = 39,
    .lastNamePlace = {17, 55},
    .highestField = &StatsRecord::HighestBulletin,
};

// The same layout with 48 names: 16 rows, from 4 to 19.
const NameScreenCase kDoors{
    .name = "Doors",
    .toScreen = kToDoors,
    .golden = "setup_doors.txt",
    .title = kDoorTitle,
    .highest = {2, 44},
    .firstName = {4, 3},
    .largest = 48,
    .lastName = 48,
    .lastNamePlace = {19, 55},
    .highestField = &StatsRecord::HighestDoor,
};

class NameScreens : public ::testing::TestWithParam<NameScreenCase> {
 protected:
  SessionRig session;
  void SetUp() override { session.prepare(namedRecord()); }
  void runOnScreen(const std::vector<Key>& keys) { session.run(GetParam().toScreen + keys); }
  // Escape leads from the name screen to the reset menu, and F10 saves there. The keys given must
  // leave a highest number within the limit, or Escape is refused.
  void saveWith(const std::vector<Key>& keys) { runOnScreen(keys + std::vector<Key>{kEscape, kF10}); }
  bool onHighest() const { return session.focusAt(GetParam().highest.row, GetParam().highest.column); }
};

TEST_P(NameScreens, ShowTheirTextsNumbersNamesAndKeys) {
  runOnScreen({});
  expectGoldenScreen(session.screen(), GetParam().golden);
}

// The numbers run down the columns, not across: the first line shows 1, 14 and 27 for bulletins
// and 1, 17 and 33 for doors. They are right-aligned in two cells, just before the names.
TEST_P(NameScreens, EveryNumberLineShowsThreeNumbers) {
  const NameScreenCase& c = GetParam();
  runOnScreen({});
  const int perColumn = c.largest / 3;
  const int firstRow = c.firstName.row;
  for (int line = 1; line <= perColumn; ++line) {
    for (int column = 0; column < 3; ++column) {
      char number[12];
      std::snprintf(number, sizeof number, "%2d", column * perColumn + line);
      EXPECT_EQ(rowText(session.screen(), firstRow + line - 1, 1 + 26 * column, 2), number);
    }
  }
}

// One above the limit, 40 or 49, is refused when the field is left, not while it is typed. The
// wrong number stays on show to be corrected.
TEST_P(NameScreens, HighestNumberAboveTheLargestBeepsAndIsEditedAgain) {
  const NameScreenCase& c = GetParam();
  runOnScreen(script({std::to_string(c.largest + 1).c_str(), kEnter}));
  EXPECT_EQ(session.rig.speaker.beeps, 1);
  EXPECT_TRUE(onHighest());
  EXPECT_EQ(rowText(session.screen(), c.highest.row, c.highest.column, 2), std::to_string(c.largest + 1));
}

// 99 is too large for both screens, and F1, Escape and Up each try to leave: one beep per try, and
// the focus does not move.
TEST_P(NameScreens, NoKeyLeavesATooLargeHighestNumber) {
  const NameScreenCase& c = GetParam();
  runOnScreen(script({"99", kF1, kEscape, kUp}));
  EXPECT_EQ(session.rig.speaker.beeps, 3);
  EXPECT_EQ(session.title(), padded(c.title));
  EXPECT_TRUE(onHighest());
}

TEST_P(NameScreens, HighestNumberUpToTheLargestIsStored) {
  const NameScreenCase& c = GetParam();
  // Both ends of the range are accepted. The record starts with 7 or 21, so neither value can be
  // found in the file unless it was stored.
  for (const int value : {c.largest, 0}) {
    const std::vector<Key> typed = c.toScreen + script({std::to_string(value).c_str(), kEnter});
    SessionRig run;
    run.prepare(namedRecord());
    run.run(typed);
    EXPECT_EQ(run.rig.speaker.beeps, 0);
    EXPECT_TRUE(run.focusAt(c.firstName.row, 3)) << value;  // on name 1
    SessionRig save;
    save.prepare(namedRecord());
    save.run(typed + std::vector<Key>{kEscape, kF10});
    EXPECT_EQ(save.stored().*c.highestField, value);
  }
}

TEST_P(NameScreens, FocusRunsDownEachColumnAndWraps) {
  const NameScreenCase& c = GetParam();
  const int perColumn = c.largest / 3;
  // From the highest number, Enter perColumn + 1 times lands on the top of column two.
  runOnScreen(repeat(kEnter, static_cast<std::size_t>(perColumn + 1)));
  EXPECT_TRUE(session.focusAt(c.firstName.row, 29));
  SessionRig up;
  up.prepare(namedRecord());
  up.run(c.toScreen + std::vector<Key>{kUp});
  EXPECT_TRUE(up.focusAt(c.lastNamePlace.row, c.lastNamePlace.column));
  SessionRig wrap;
  wrap.prepare(namedRecord());
  // Up goes from the highest number round to the last name, and Enter from there back again.
  wrap.run(c.toScreen + std::vector<Key>{kUp, kEnter});
  EXPECT_TRUE(wrap.focusAt(c.highest.row, c.highest.column));
}

TEST_P(NameScreens, EnterKeepsEachNameAndTypingReplacesOne) {
  const NameScreenCase& c = GetParam();
  // Through every name with Enter, then a new last name.
  saveWith(repeat(kEnter, c.lastName) + script({"Last one", kEnter}));
  const StatsRecord stored = session.stored();
  const StatsRecord before = namedRecord();
  const bool bulletins = c.name[0] == 'B';
  // Stops short of the last name, which is the one replaced and is checked separately.
  for (std::size_t n = 1; n < c.lastName; ++n) {
    EXPECT_EQ(bulletins ? stored.BulletinNames[n - 1] : stored.DoorNames[n - 1],
              bulletins ? before.BulletinNames[n - 1] : before.DoorNames[n - 1])
        << n;
  }
  const auto& last = bulletins ? stored.BulletinNames[c.lastName - 1] : stored.DoorNames[c.lastName - 1];
  EXPECT_EQ(text(last), padded("Last one", kNameWidth));
}

TEST_P(NameScreens, OwnKeyRedrawsTheScreenWithTheNewValues) {
  const NameScreenCase& c = GetParam();
  const Key ownKey = c.name[0] == 'B' ? kF2 : kF3;
  // The 5 is stored by Enter and the name by the screen's own key, which must store the open field
  // before it draws. The focus returns to the highest number, so name 1 is seen in its colour
  // without the focus.
  runOnScreen(script({"5", kEnter, "First", ownKey}));
  const Screen& screen = session.screen();
  EXPECT_TRUE(onHighest());
  EXPECT_EQ(rowText(screen, c.highest.row, c.highest.column, 2), " 5");
  const Place first = c.firstName;
  EXPECT_EQ(rowText(screen, first.row, first.column, kNameWidth), padded("First", kNameWidth));
  EXPECT_TRUE(coloured(screen, first.row, first.column, kNameWidth, kYellow));
}

// The returned name becomes the end of the test's name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BulletinsAndDoors, NameScreens, ::testing::Values(kBulletins, kDoors),
                         [](const auto& generated) { return std::string(generated.param.name); });

TEST(NameScreens, HighestBulletinDoesNotLimitTheNames) {
  SessionRig session;
  session.prepare(namedRecord());
  // Up wraps from the highest number to name 39, which can be edited although the highest number
  // is now 3.
  session.run(script({kF2, "3", kUp, "Thirty-nine", kEnter, kEscape, kF10}));
  const StatsRecord stored = session.stored();
  EXPECT_EQ(stored.HighestBulletin, 3);
  EXPECT_EQ(text(stored.BulletinNames[38]), padded("Thirty-nine", kNameWidth));
}

TEST(NameScreens, NamesBeyondTheScreensAndTheReservedBytesPassThrough) {
  SessionRig session;
  const StatsRecord before = patternRecord();
  session.prepare(before);
  // The keys leave the highest-number field on both screens, so the pattern record's own numbers
  // have to lie within 39 and 48; otherwise the focus would stay there and the names would not be
  // reached.
  session.run(script({kF2, kEnter, "Bulletin one", kF3, kUp, "Door 48", kEscape, kF10}));
  ASSERT_EQ(session.status, ExitStatus::Done);
  StatsRecord expected = before;
  store(expected.BulletinNames[0], "Bulletin one");
  store(expected.DoorNames[47], "Door 48");
  EXPECT_EQ(session.fileBytes(), bytesOf(expected));
}

}  // namespace
}  // namespace tallyx::setup
