// The menu-hook screen, and the keys that switch between all the screens.

#include "setup/hook_screen.h"

#include <gtest/gtest.h>

#include "console/program.h"
#include "tests/setup/session_rig.h"
#include "tests/support/golden_screen.h"

namespace tallyx::setup {
namespace {

using namespace testkit;
using namespace testkit::keys;

// Eight different texts, so that a name shown or stored in the wrong slot fails its comparison. If
// kHookCount were above eight, the last pointers would be null and would be handed to store().
const char* const kHookNames[kHookCount] = {"Main one", "Main two", "Message one", "Message two",
                                            "File one", "File two", "Sysop one", "Sysop two"};

StatsRecord hookRecord() {
  StatsRecord record = patternRecord();
  for (std::size_t i = 0; i < kHookCount; ++i) store(record.HookNames[i], kHookNames[i]);
  return record;
}

TEST(HookScreen, ShowsItsTextsKeysAndNames) {
  SessionRig session;
  session.prepare(hookRecord());
  session.run(kToHooks);
  expectGoldenScreen(session.screen(), "setup_hooks.txt");
}

// The rows are not consecutive: Down and then Enter lead from row 3 past row 4 to row 6, and the
// last two names are on rows 12 and 13. Seven times Enter ends on the eighth name, an eighth Enter
// wraps to row 3, and Up from the first name wraps to row 13.
TEST(HookScreen, FocusRunsThroughTheEightNamesAndWraps) {
  const struct {
    std::vector<Key> keys;
    int row;
  } table[] = {{{}, 3}, {{kDown}, 4}, {{kDown, kEnter}, 6}, {repeat(kEnter, 7), 13},
               {repeat(kEnter, 8), 3}, {{kUp}, 13}, {{kUp, kUp}, 12}};
  for (const auto& entry : table) {
    SessionRig session;
    session.prepare(hookRecord());
    session.run(kToHooks + entry.keys);
    EXPECT_TRUE(session.focusAt(entry.row, 40)) << "expected row " << entry.row;
  }
}

TEST(HookScreen, NamesAreStoredAndSaved) {
  SessionRig session;
  const StatsRecord before = hookRecord();
  session.prepare(before);
  // File Menu Hook #2 gets a name, SysOps Menu Hook #1 a single blank.
  session.run(kToHooks + repeat(kDown, 5) + script({"Door game", kDown, " ", kEscape, kF10}));
  // Comparing the whole file with a changed copy of the old record also catches a write to a byte
  // outside the two names.
  StatsRecord expected = before;
  store(expected.HookNames[5], "Door game");
  store(expected.HookNames[6], "");
  EXPECT_EQ(session.fileBytes(), bytesOf(expected));
  // The blank comes back as spaces over the full width of the name, not as zero bytes.
  EXPECT_EQ(text(session.stored().HookNames[6]), std::string(kNameWidth, ' '));
}

// F4 has to store the open field before the names are drawn again; drawn first, row 3 would go
// back to "Main one".
TEST(HookScreen, OwnKeyRedrawsWithTheNamesJustEntered) {
  SessionRig session;
  session.prepare(hookRecord());
  session.run(kToHooks + script({"New main", kF4}));
  EXPECT_EQ(rowText(session.screen(), 3, 40, kNameWidth), padded("New main", kNameWidth));
  EXPECT_TRUE(session.focusAt(3, 40));
  EXPECT_EQ(session.title(), padded(kHookTitle));
}

// Each screen's own first field: where the focus is after a switch.
struct ScreenId {
  std::string title;
  int row;
  int column;
};
const ScreenId kMain{kMainTitle, 9, 28};
const ScreenId kBulletins{kBulletinTitle, 3, 45};
const ScreenId kDoors{kDoorTitle, 2, 44};
const ScreenId kHooks{kHookTitle, 3, 40};
const ScreenId kReset{kResetTitle, 3, 29};

TEST(ScreenSwitch, FunctionKeysAndEscapeFromEveryEditorScreen) {
  const struct {
    const char* from;
    std::vector<Key> toScreen;
  } screens[] = {{"main", kToMain}, {"bulletins", kToBulletins}, {"doors", kToDoors}, {"hooks", kToHooks}};
  const struct {
    Key key;
    const ScreenId* target;
  } switches[] = {{kF1, &kMain}, {kF2, &kBulletins}, {kF3, &kDoors}, {kF4, &kHooks}, {kEscape, &kReset}};
  // Four screens times five keys make 20 runs, a screen's own key included. A new session for each
  // keeps the focus and edits of one run out of the next.
  for (const auto& from : screens) {
    for (const auto& to : switches) {
      SessionRig session;
      session.prepare(hookRecord());
      // Move off the first field first, so that landing on it again means something.
      session.run(from.toScreen + std::vector<Key>{kDown, to.key});
      EXPECT_EQ(session.title(), padded(to.target->title)) << from.from << " " << int(to.key.scanCode);
      EXPECT_TRUE(session.focusAt(to.target->row, to.target->column)) << from.from << " " << int(to.key.scanCode);
      EXPECT_EQ(session.rig.speaker.tones, 0);
    }
  }
}

// Six keys, six tones: a key that the field refuses costs one tone and moves nothing. F10 is among
// them, as it does not save from the main screen.
TEST(ScreenSwitch, OtherKeysEndNoField) {
  SessionRig session;
  session.prepare(hookRecord());
  session.run({kF5, kF10, kPageUp, kHome, kLeft, kDelete});
  EXPECT_EQ(session.rig.speaker.tones, 6);
  EXPECT_EQ(session.title(), padded(kMainTitle));
  EXPECT_TRUE(session.focusAt(9, 28));
}

TEST(ScreenSwitch, ResetMenuF1GoesBackWithEveryEditKept) {
  SessionRig session;
  session.prepare(hookRecord());
  session.run(script({"Kept board", kF4, "Kept hook", kEscape, kF1}));
  EXPECT_EQ(session.title(), padded(kMainTitle));
  EXPECT_EQ(rowText(session.screen(), 9, 28, 10), "Kept board");
  // Up to here the edits are held in memory alone, so a second session repeats the keys and goes
  // on to F10 to find them in the file.
  EXPECT_EQ(session.disk.writes(), 0);
  SessionRig save;
  save.prepare(hookRecord());
  save.run(script({"Kept board", kF4, "Kept hook", kEscape, kF1, kEscape, kF10}));
  EXPECT_EQ(text(save.stored().BbsName), padded("Kept board", 40));
  EXPECT_EQ(text(save.stored().HookNames[0]), padded("Kept hook", kNameWidth));
}

}  // namespace
}  // namespace tallyx::setup
