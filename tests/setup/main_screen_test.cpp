// The run from start to end and the main screen.

#include "setup/main_screen.h"

#include <gtest/gtest.h>

#include "common/banner.h"
#include "common/command_line.h"
#include "tests/setup/session_rig.h"

namespace tallyx::setup {
namespace {

using namespace testkit;
using namespace testkit::keys;

const std::string kFill = "\xFE";

std::string fills(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kFill;
  return text;
}

StatsRecord namedRecord() {
  StatsRecord record = patternRecord();
  store(record.BbsName, "The Tallyx Test Board");
  store(record.SysopFirstName, "Ada");
  store(record.SysopLastName, "Lovelace");
  return record;
}

TEST(SetupRun, ShowsTheTitleForOneSecondThenTheMainScreen) {
  SessionRig session;
  EXPECT_EQ(session.run({}), kExitInterrupted);
  const auto& presented = session.rig.display.presented;
  ASSERT_GE(presented.size(), 2u);
  const Screen& title = presented.front();
  for (int line = 0; line < 8; ++line) {
    EXPECT_EQ(rowText(title, 2 + line), padded("        " + titleBanner()[line])) << "banner row " << line;
    EXPECT_TRUE(coloured(title, 2 + line, 1, 71, kLightCyan));
  }
  EXPECT_EQ(rowText(title, 10), padded("        " + std::string(63, '=')));
  EXPECT_TRUE(coloured(title, 10, 9, 63, kLightGreen));
  EXPECT_EQ(rowText(title, 11), padded("                                Setup Utility"));
  EXPECT_EQ(rowText(title, 12), padded("                                 Version 1.0"));
  EXPECT_TRUE(coloured(title, 11, 33, 13, kYellow));
  EXPECT_TRUE(coloured(title, 12, 34, 11, kYellow));
  EXPECT_EQ(rowText(title, 1), padded(""));
  EXPECT_EQ(session.clock().waits, 18);  // one second in clock ticks
  EXPECT_EQ(session.title(), padded(kMainTitle));
}

TEST(MainScreen, ShowsItsTextsKeysAndValues) {
  WorkingCopy copy = workingCopyOf(namedRecord());
  Screen screen;
  drawMainScreen(copy, screen);
  const struct {
    int row;
    int colour;
    std::string text;
  } lines[] = {
      {1, kBrightWhite, "                                    Tallyx"},
      {2, kLightGreen, "                                Setup Utility"},
      {3, kLightGreen, "                                 Version 1.0"},
      {4, kWhite, ""},
      {5, kWhite, ""},
      {6, kWhite, ""},
      {7, kLightCyan, "                           Setup Utility Main Menu"},
      {8, kWhite, ""},
      {9, kLightGreen, "                 BBS Name:"},
      {10, kLightGreen, "        Sysops First Name:"},
      {11, kLightGreen, "         Sysops Last Name:"},
      {12, kWhite, ""},
      {13, kWhite, ""},
      {14, kLightCyan, "                                 Other Options"},
      {15, kWhite, ""},
      {16, kLightCyan, "                             Use Arrows Change Fields"},
      {17, kLightCyan, "               To ERASE Or DELETE An Entry Use A Single SPACE Entry"},
      {18, kWhite, ""},
      {19, kLightMagenta, "                           F2=Configure Bulletins Report"},
      {20, kLightMagenta, "                             F3=Configure Doors Report"},
      {21, kLightMagenta, "                     F4=Configure DOS Hooks (Wildcat! 3.xx ONLY)"},
      {22, kLightMagenta, "                                 ESC=Quit To Dos"},
  };
  for (const auto& line : lines) {
    if (line.row >= 9 && line.row <= 11) {
      EXPECT_EQ(rowText(screen, line.row, 1, 26), line.text);
    } else {
      EXPECT_EQ(rowText(screen, line.row), padded(line.text)) << "row " << line.row;
    }
    // Key lines: up to the key names, which are drawn over in yellow.
    const int colouredLength = line.row >= 19 ? 21 : static_cast<int>(line.text.size());
    EXPECT_TRUE(coloured(screen, line.row, 1, colouredLength, line.colour)) << "row " << line.row;
  }
  EXPECT_TRUE(coloured(screen, 19, 30, 27, kLightMagenta));
  // The key names again in yellow over their labels.
  EXPECT_TRUE(coloured(screen, 19, 28, 2, kYellow));
  EXPECT_TRUE(coloured(screen, 20, 30, 2, kYellow));
  EXPECT_TRUE(coloured(screen, 21, 22, 2, kYellow));
  EXPECT_TRUE(coloured(screen, 22, 34, 3, kYellow));
  EXPECT_TRUE(coloured(screen, 22, 37, 12, kLightMagenta));
  // The values in yellow beside their labels, each in its full width.
  EXPECT_EQ(rowText(screen, 9, 28, 41), padded("The Tallyx Test Board", 40) + " ");
  EXPECT_EQ(rowText(screen, 10, 28, 16), padded("Ada", 15) + " ");
  EXPECT_EQ(rowText(screen, 11, 28, 21), padded("Lovelace", 20) + " ");
  EXPECT_TRUE(coloured(screen, 9, 28, 40, kYellow));
  EXPECT_TRUE(coloured(screen, 10, 28, 15, kYellow));
  EXPECT_TRUE(coloured(screen, 11, 28, 20, kYellow));
  for (int row = 23; row <= 25; ++row) EXPECT_EQ(rowText(screen, row), padded(""));
}

TEST(MainScreen, FocusStartsOnTheBoardNameAndWrapsBothWays) {
  const struct {
    std::vector<Key> keys;
    int row;
  } table[] = {
      {{}, 9},
      {{kDown}, 10},
      {{kEnter, kEnter}, 11},
      {{kUp}, 11},
      {{kUp, kUp}, 10},
      {{kDown, kDown, kEnter}, 9},
  };
  for (const auto& entry : table) {
    SessionRig session;
    session.prepare(namedRecord());
    session.run(entry.keys);
    for (const int row : {9, 10, 11}) {
      EXPECT_EQ(session.focusAt(row, 28), row == entry.row) << "row " << row << " after " << entry.keys.size() << " keys";
    }
  }
}

TEST(MainScreen, BlankNameShowsFillWhileFocusedAndStaysBlank) {
  SessionRig session;
  StatsRecord record = namedRecord();
  store(record.SysopFirstName, "");
  session.prepare(record);
  session.run({kDown});
  EXPECT_EQ(rowText(session.screen(), 10, 28, 15), fills(15));
  session.run({kDown, kEnter, kEscape, kF10});
  EXPECT_EQ(session.status, kExitDone);
  EXPECT_EQ(text(session.stored().SysopFirstName), std::string(15, ' '));
}

TEST(MainScreen, EditsAreStoredBeforeASwitchAndShownAgain) {
  SessionRig session;
  session.prepare(namedRecord());
  session.run(script({"New Board", kF2, kF1}));
  EXPECT_EQ(session.title(), padded(kMainTitle));
  EXPECT_EQ(rowText(session.screen(), 9, 28, 40), padded("New Board", 40));
}

TEST(MainScreen, FirstNameTakesFifteenAndASingleBlankErasesIt) {
  SessionRig session;
  session.prepare(namedRecord());
  session.run(script({kDown, "ABCDEFGHIJKLMNOP", kDown, " ", kEscape, kF10}));
  EXPECT_EQ(session.rig.speaker.tones, 1);  // the sixteenth letter
  const StatsRecord stored = session.stored();
  EXPECT_EQ(text(stored.SysopFirstName), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(text(stored.SysopLastName), std::string(20, ' '));
  EXPECT_EQ(text(stored.BbsName), padded("The Tallyx Test Board", 40));
}

TEST(SetupRun, SavesOnceThenThanksTheSysop) {
  SessionRig session;
  const StatsRecord record = namedRecord();
  session.prepare(record);
  EXPECT_EQ(session.run({kEscape, kF10}), kExitDone);
  EXPECT_EQ(session.disk.writes, 1);
  EXPECT_EQ(session.fileBytes(), bytesOf(record));
  const Screen& screen = session.screen();
  for (int row = 1; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(rowText(screen, row), padded("")) << "row " << row;
  }
  EXPECT_EQ(rowText(screen, 12), padded(std::string(26, ' ') + "Thank You For Using Tallyx"));
  EXPECT_TRUE(coloured(screen, 12, 27, 26, kBrightWhite));
}

TEST(SetupRun, InterruptedRunWritesNothing) {
  SessionRig session;
  session.prepare(namedRecord());
  const std::string before = session.fileBytes();
  // Edits everywhere, counters answered for reset, but no F10.
  EXPECT_EQ(session.run(script({"Changed", kF2, "12", kF4, "Hook", kEscape, kUp, "y"})), kExitInterrupted);
  EXPECT_EQ(session.disk.writes, 0);
  EXPECT_EQ(session.fileBytes(), before);
}

TEST(SetupRun, MissingFileIsCreatedEmptyAndStaysEmptyWhenInterrupted) {
  SessionRig session;
  session.run(script({"Name", kEscape}));
  EXPECT_EQ(session.status, kExitInterrupted);
  EXPECT_EQ(session.fileBytes(), "");
}

TEST(SetupRun, NewInstallationSavesAFullRecord) {
  SessionRig session;
  session.run(script({"Board", kEscape, kF10}));
  const std::string bytes = session.fileBytes();
  ASSERT_EQ(bytes.size(), kRecordSize);
  const StatsRecord stored = recordOf(bytes);
  EXPECT_EQ(text(stored.BbsName), padded("Board", 40));
  EXPECT_EQ(text(stored.SetupDate), "12-22-2026");  // stamped by the reset menu
  EXPECT_EQ(text(stored.HookSetupTime), "21:05");
  EXPECT_EQ(stored.Reserved, (std::array<char, 8>{}));
}

TEST(SetupRun, BytesAfterTheRecordStayAsTheyWere) {
  SessionRig session;
  const std::string tail = "tail bytes\r\n";
  writeFile("Tallyx.dat", bytesOf(namedRecord()) + tail);
  session.run(script({"Other", kEscape, kF10}));
  const std::string bytes = session.fileBytes();
  EXPECT_EQ(bytes.substr(kRecordSize), tail);
  EXPECT_EQ(text(recordOf(bytes).BbsName), padded("Other", 40));
}

}  // namespace
}  // namespace tallyx::setup
