#include "setup/run.h"

#include <optional>
#include <string>

#include "common/refusal.h"
#include "console/banner.h"
#include "platform/directory_trust.h"
#include "platform/new_files.h"
#include "setup/hook_screen.h"
#include "setup/main_screen.h"
#include "setup/name_screens.h"
#include "setup/reset_menu.h"
#include "setup/screen_layout.h"
#include "setup/working_copy.h"
#include "store/history_file.h"
#include "store/journal.h"
#include "store/own_files.h"
#include "store/record_lock.h"
#include "store/stats_file.h"

namespace tallyx::setup {
namespace {

constexpr int kFirstBannerRow = 2;
constexpr ScreenLine kTitleLines[] = {
    {11, kYellow, "                                Setup Utility"},
    {12, kYellow, "                                 Version 1.0"},
};
constexpr double kTitleSeconds = 1.0;

constexpr int kThanksRow = 12;
constexpr int kThanksColumn = 27;
constexpr std::string_view kThanks = "Thank You For Using Tallyx";

Destination runScreen(Destination screen, WorkingCopy& copy, Devices& devices) {
  switch (screen) {
    case Destination::MainScreen: return runMainScreen(copy, devices);
    case Destination::BulletinScreen: return runNameScreen(kBulletinScreen, copy, devices);
    case Destination::DoorScreen: return runNameScreen(kDoorScreen, copy, devices);
    case Destination::HookScreen: return runHookScreen(copy, devices);
    case Destination::ResetMenu: return runResetMenu(copy, devices);
    case Destination::End: break;
  }
  return Destination::End;
}

void showThanks(Screen& screen) {
  screen.clear();
  screen.setColour(kBrightWhite, kBlack);
  screen.writeAt(kThanksRow, kThanksColumn, kThanks);
}

// A run of TALLYX stopped between saving its counts and marking its log is finished by the
// next run of TALLYX, from the record as it was before: a record saved here meanwhile would
// be lost then.
void refuseWhileACountIsPending(Disk& disk) {
  // A damaged journal is refused by readJournal itself, with the same words as in TALLYX.
  if (const std::optional<Journal> journal = readJournal(disk))
    throw Refusal(stoppedRunRefusal(journal->logPath));
}

// The board's history learns of the groups cleared before the record is saved, so that a
// stop in between leaves an entry whose record before is the record still on the disk, which
// the next writer drops (store/history_file.h); a save that clears nothing only drops such
// an entry of an earlier, stopped run.
void noteInHistory(Disk& disk, const RecordBytes& before, const RecordBytes& after,
                   unsigned groupsCleared, Clock& clock, const Notice& notice) {
  const std::uint64_t recordBefore = recordChecksum(before);
  if (groupsCleared == 0) return dropUnsavedReset(disk, recordBefore);
  HistoryEntry reset;
  reset.kind = HistoryEntry::Kind::Reset;
  reset.date = clock.dateText();
  reset.time = std::string(shortTime(clock.timeText()));
  reset.groups = groupsCleared;
  reset.recordBefore = recordBefore;
  reset.recordAfter = recordChecksum(after);
  for (const std::string& said : appendToHistory(disk, {reset, recordBefore, LastEntry::Kept, {}}))
    notice(said);
}

}  // namespace

void drawTitleScreen(Screen& screen) {
  clearToBlack(screen);
  drawTitleBanner(screen, kFirstBannerRow);
  drawLines(screen, kTitleLines);
}

ExitStatus runSetup(Devices& devices, Disk& disk, const Notice& notice,
                    const std::string& command) {
  Screen& screen = devices.screen();
  requireTrustedRun(disk, {"."}, command);
  const NewFiles newFiles = newFilesIn(disk, ".");
  // Held to the end: TALLYX counting meanwhile would have its counts saved over.
  const RecordLock lock(disk, "TLYX-SET", newFiles);
  refuseWhileACountIsPending(disk);
  drawTitleScreen(screen);
  StatsFile file(disk, newFiles);
  if (file.made()) notice(madeRecordNotice(disk));
  const StatsRecord read = file.read();
  WorkingCopy copy = workingCopyOf(read);
  devices.console.pause(kTitleSeconds);
  Destination screenShown = Destination::MainScreen;
  while (screenShown != Destination::End) {
    // A screen switch shows the whole screen afresh: whatever else was written on the
    // terminal meanwhile (a broadcast message) is gone.
    devices.console.display.repaint();
    screenShown = runScreen(screenShown, copy, devices);
  }
  const StatsRecord toWrite = recordToWrite(copy);
  noteInHistory(disk, encode(read), encode(toWrite), copy.groupsCleared, devices.console.clock,
                notice);
  file.write(toWrite);
  file.close();
  showThanks(screen);
  return ExitStatus::Done;
}

}  // namespace tallyx::setup
