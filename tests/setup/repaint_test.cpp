// The whole screen drawn afresh: on every switch of screens and on Ctrl-L, so that what
// another program wrote on the terminal (a broadcast message) does not stay.

#include <gtest/gtest.h>

#include "console/program.h"
#include "tests/setup/session_rig.h"

namespace tallyx::setup {
namespace {

using namespace testkit;
using namespace testkit::keys;

constexpr Key kCtrlL = Key::plain(12);

// The title of the screen presented first after each repaint.
std::vector<std::string> titlesAfterRepaints(const SessionRig& session) {
  std::vector<std::string> titles;
  const auto& display = session.rig.display;
  for (const std::size_t before : display.repaintsBefore) {
    if (before < display.presented.size()) titles.push_back(rowText(display.presented[before], 1));
  }
  return titles;
}

TEST(Repaint, EverySwitchOfScreensDrawsTheWholeTargetScreen) {
  SessionRig session;
  session.prepare(patternRecord());
  // F1 on the main screen and F4 on the hook screen redraw the screen shown, too.
  session.run({kF1, kF2, kF3, kF4, kF4, kEscape, kF1});
  EXPECT_EQ(titlesAfterRepaints(session),
            (std::vector<std::string>{
                padded(kMainTitle), padded(kMainTitle), padded(kBulletinTitle), padded(kDoorTitle),
                padded(kHookTitle), padded(kHookTitle), padded(kResetTitle), padded(kMainTitle)}));
}

TEST(Repaint, CtrlLDrawsTheScreenAfreshAndIsNoKeyOfTheField) {
  SessionRig session;
  session.prepare(patternRecord());
  session.run(script({kCtrlL}));
  const auto& display = session.rig.display;
  ASSERT_EQ(display.repaintsBefore.size(), 2u);  // the main screen shown, then Ctrl-L
  const std::size_t before = display.repaintsBefore[1];
  ASSERT_LT(before, display.presented.size());
  // The same screen again, the focus where it was, no tone.
  EXPECT_EQ(rowText(display.presented[before], 9), rowText(display.presented[before - 1], 9));
  EXPECT_TRUE(session.focusAt(9, 28));
  EXPECT_EQ(session.rig.speaker.tones, 0);

  // Typing goes on in the same field as if Ctrl-L had not been pressed.
  SessionRig typed;
  typed.prepare(patternRecord());
  typed.run(script({"New", kCtrlL, " board", kEnter, kEscape, kF10}));
  EXPECT_EQ(typed.status, ExitStatus::Done);
  EXPECT_EQ(text(typed.stored().BbsName), padded("New board", 40));
}

}  // namespace
}  // namespace tallyx::setup
