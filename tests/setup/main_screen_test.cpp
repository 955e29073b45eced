// The run from start to end and the main screen.

#include "setup/main_screen.h"

#include <gtest/gtest.h>

#include "console/banner.h"
#include "console/program.h"
#include "store/journal.h"
#include "store/record_lock.h"
#include "tests/setup/session_rig.h"
#include "tests/support/golden_screen.h"

namespace tallyx::setup {
namespace {

using namespace testkit;
using namespace testkit::keys;

// One byte per screen cell, so fills(15) compares directly with the 15 cells that rowText()
// returns.
const std::string kFill = "\xFE";

std::string fills(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kFill;
  return text;
}

// The names are shorter than their fields (the board name has 21 of 40 characters), so the tests
// also see the padding. All else stays as patternRecord() made it.
StatsRecord namedRecord() {
  StatsRecord record = patternRecord();
  store(record.BbsName, "The Tallyx Test Board");
  store(record.SysopFirstName, "Ada");
  store(record.SysopLastName, "Lovelace");
  return record;
}

TEST(SetupRun, ShowsTheTitleForOneSecondThenTheMainScreen) {
  SessionRig session;
  EXPECT_EQ(session.run({}), ExitStatus::InputEnded);
  const auto& presented = session.rig.display.presented;
  // Stops the test before front(), which is undefined on an empty list.
  ASSERT_GE(presented.size(), 2u);
  expectGoldenScreen(presented.front(), "setup_title.txt");
  EXPECT_EQ(session.clock().waits, 18);  // one second in clock ticks
  EXPECT_EQ(session.title(), padded(kMainTitle));
}

// Draws straight from a working copy, without a session, so no focus and no keys take part in what
// the golden file is compared with.
TEST(MainScreen, ShowsItsTextsKeysAndValues) {
  WorkingCopy copy = workingCopyOf(namedRecord());
  Screen screen;
  drawMainScreen(copy, screen);
  expectGoldenScreen(screen, "setup_main.txt");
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
    // Looks at all three rows after each entry, so that a focus shown on two fields at once fails
    // as well as one on the wrong field.
    for (const int row : {9, 10, 11}) {
      EXPECT_EQ(session.focusAt(row, 28), row == entry.row) << "row " << row << " after " << entry.keys.size() << " keys";
    }
  }
}

// The fill belongs to the display. The first run stops with the focus on the blank field to see
// it; the second leaves the field with Enter and saves, and the record must then hold 15 spaces
// and none of the fill.
TEST(MainScreen, BlankNameShowsFillWhileFocusedAndStaysBlank) {
  SessionRig session;
  StatsRecord record = namedRecord();
  store(record.SysopFirstName, "");
  session.prepare(record);
  session.run({kDown});
  EXPECT_EQ(rowText(session.screen(), 10, 28, 15), fills(15));
  session.run({kDown, kEnter, kEscape, kF10});
  EXPECT_EQ(session.status, ExitStatus::Done);
  EXPECT_EQ(text(session.stored().SysopFirstName), std::string(15, ' '));
}

TEST(MainScreen, EditsAreStoredBeforeASwitchAndShownAgain) {
  SessionRig session;
  session.prepare(namedRecord());
  // F2 ends the field and stores it, F1 draws the main screen again from what was stored. The old
  // name is longer than "New Board", so the padded comparison also shows that nothing of it is
  // left behind.
  session.run(script({"New Board", kF2, kF1}));
  EXPECT_EQ(session.title(), padded(kMainTitle));
  EXPECT_EQ(rowText(session.screen(), 9, 28, 40), padded("New Board", 40));
}

TEST(MainScreen, FirstNameTakesFifteenAndASingleBlankErasesIt) {
  SessionRig session;
  session.prepare(namedRecord());
  // Sixteen letters go into a field of fifteen: the P is refused with a tone and the focus stays,
  // so the following Down leads to the last name and not past it.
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
  EXPECT_EQ(session.run({kEscape, kF10}), ExitStatus::Done);
  EXPECT_EQ(session.disk.writes(), 1);
  // With no edit and no answer, loading and saving must give back the same bytes.
  EXPECT_EQ(session.fileBytes(), bytesOf(record));
  const Screen& screen = session.screen();
  for (int row = 1; row <= 25; ++row) {
    if (row == 12) continue;
    EXPECT_EQ(rowText(screen, row), padded("")) << "row " << row;
  }
  EXPECT_EQ(rowText(screen, 12), padded(std::string(26, ' ') + "Thank You For Using Tallyx"));
  // The 26 blanks before the text put its 26 characters in columns 27 to 52.
  EXPECT_TRUE(coloured(screen, 12, 27, 26, kBrightWhite));
}

// The 12 lies within the bulletin limit of 39, so F4 can leave that field. On the reset menu Up
// wraps to the last question, where "y" asks for the hooks to be reset. All of this waits for F10,
// and the input ends before it.
TEST(SetupRun, InterruptedRunWritesNothing) {
  SessionRig session;
  session.prepare(namedRecord());
  const std::string before = session.fileBytes();
  // Edits everywhere, counters answered for reset, but no F10.
  EXPECT_EQ(session.run(script({"Changed", kF2, "12", kF4, "Hook", kEscape, kUp, "y"})),
            ExitStatus::InputEnded);
  EXPECT_EQ(session.disk.writes(), 0);
  EXPECT_EQ(session.fileBytes(), before);
}

// TALLYX holding the record, or a run of it stopped before it marked its log: the utility
// does not start, and writes nothing, so that no count of TALLYX's is saved over.
TEST(SetupRun, IsRefusedWhileTallyxHoldsTheRecordOrHasARunToFinish) {
  SessionRig session;
  session.prepare(namedRecord());
  const std::string before = session.fileBytes();
  // These keys would change the board name and save it if the run were let in, so an unchanged
  // file shows that it was not.
  const std::vector<Key> save = script({"Changed\r", kEscape, kF10});
  // The run's ending as the program's frame makes it of what the run throws.
  const auto endingOfARun = [&] {
    session.rig.keyboard.add(save);
    try {
      runSetup(session.rig.devices, session.disk);
    } catch (...) {
      // std::current_exception() holds the exception just while it is being handled, so the ending
      // has to be made inside the catch block.
      return endingOf("TLYX-SET", std::current_exception());
    }
    // Reached when runSetup() returns without throwing; the status Done then fails the check for
    // Refused.
    return Ending{ExitStatus::Done, "not refused"};
  };
  {
    // The lock lives in this inner block, so it is given up before the journal is tried. Held
    // longer, it would still be the reason for the next refusal.
    const RecordLock counting(systemDisk(), "TALLYX", NewFiles::Taken);
    const Ending ending = endingOfARun();
    EXPECT_EQ(ending.status, ExitStatus::Refused);
    // Held in this same process: the system names no other process.
    EXPECT_EQ(ending.report,
              "TLYX-SET: Tallyx.dat is in use by TALLYX, held by another process; nothing was "
              "written");
  }
  Journal stopped;
  stopped.logPath = "/bbs/ACTIVITY.LOG";
  ASSERT_TRUE(writeJournal(systemDisk(), stopped, NewFiles::Taken));
  const Ending ending = endingOfARun();
  EXPECT_EQ(ending.status, ExitStatus::Refused);
  EXPECT_EQ(ending.report,
            "TLYX-SET: a run of TALLYX on /bbs/ACTIVITY.LOG was stopped before it marked that log; "
            "run TALLYX /bbs/ACTIVITY.LOG first; nothing was written");
  EXPECT_EQ(session.disk.writes(), 0);
  EXPECT_EQ(session.fileBytes(), before);

  // A damaged journal is refused in the words TALLYX uses, with nothing written.
  std::string damaged = testkit::readFile(kJournalName);
  // Flips the lowest bit of the middle byte: the content is sure to differ while the length stays
  // the same.
  damaged[damaged.size() / 2] ^= 1;
  testkit::writeFile(kJournalName, damaged);
  const Ending refused = endingOfARun();
  EXPECT_EQ(refused.status, ExitStatus::Refused);
  EXPECT_EQ(refused.report,
            "TLYX-SET: Tallyx.jnl is damaged: its checksum does not match (cut short or changed); "
            "the stretch it covers may be counted twice; remove it to go on");
  EXPECT_EQ(session.disk.writes(), 0);
  EXPECT_EQ(session.fileBytes(), before);
}

TEST(SetupRun, MissingFileIsCreatedEmptyAndStaysEmptyWhenInterrupted) {
  SessionRig session;
  session.run(script({"Name", kEscape}));
  EXPECT_EQ(session.status, ExitStatus::InputEnded);
  EXPECT_EQ(session.fileBytes(), "");
}

TEST(SetupRun, NewInstallationSavesAFullRecord) {
  SessionRig session;
  session.run(script({"Board", kEscape, kF10}));
  const std::string bytes = session.fileBytes();
  // Must hold before recordOf() takes the bytes apart, as the checks below read fields throughout
  // the record.
  ASSERT_EQ(bytes.size(), kRecordSize);
  const StatsRecord stored = recordOf(bytes);
  EXPECT_EQ(text(stored.BbsName), padded("Board", 40));
  EXPECT_EQ(text(stored.SetupDate), "12-22-2026");  // stamped by the reset menu
  EXPECT_EQ(text(stored.HookSetupTime), "21:05");
  EXPECT_EQ(stored.Reserved, (std::array<char, 8>{}));
}

TEST(SetupRun, BytesAfterTheRecordStayAsTheyWere) {
  SessionRig session;
  // Twelve bytes beyond the record: the save has to write over the front of the file without
  // cutting it to kRecordSize.
  const std::string tail = "tail bytes\r\n";
  writeFile("Tallyx.dat", bytesOf(namedRecord()) + tail);
  session.run(script({"Other", kEscape, kF10}));
  const std::string bytes = session.fileBytes();
  EXPECT_EQ(bytes.substr(kRecordSize), tail);
  EXPECT_EQ(text(recordOf(bytes).BbsName), padded("Other", 40));
}

}  // namespace
}  // namespace tallyx::setup
