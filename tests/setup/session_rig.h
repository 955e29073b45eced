#pragma once
// A whole run of the setup utility in a fresh directory: keys from a script, Tallyx.dat
// prepared and read back by the test, and the disk's writes counted.

#include <string>
#include <vector>

#include "console/program.h"
#include "record/stats_record.h"
#include "setup/run.h"
#include "tests/setup/setup_rig.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"

namespace tallyx::setup::testkit {

using namespace tallyx::testkit;

inline std::string bytesOf(const StatsRecord& record) {
  const RecordBytes bytes = encode(record);
  return std::string(bytes.data(), bytes.size());
}

inline StatsRecord recordOf(const std::string& bytes) {
  RecordBytes raw{};
  bytes.copy(raw.data(), std::min(bytes.size(), raw.size()));
  return decode(raw);
}

// Every byte different from its neighbours, control bytes and zeros among them, but with
// valid dates and highest numbers, so that every screen can be passed without typing.
inline StatsRecord patternRecord() {
  RecordBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 37 + 11) % 256);
  StatsRecord record = decode(bytes);
  store(record.SetupDate, "03-12-1994");
  store(record.BulletinSetupDate, "04-13-1995");
  store(record.DoorSetupDate, "05-14-1996");
  store(record.HookSetupDate, "06-15-1997");
  record.HighestBulletin = 12;
  record.HighestDoor = 30;
  return record;
}

// Ways to each screen from the main screen, where a run starts.
inline const std::vector<Key> kToMain = {};
inline const std::vector<Key> kToBulletins = {keys::kF2};
inline const std::vector<Key> kToDoors = {keys::kF3};
inline const std::vector<Key> kToHooks = {keys::kF4};
inline const std::vector<Key> kToResetMenu = {keys::kEscape};

// Row 1 of each screen tells which one is shown.
inline const std::string kMainTitle = "                                    Tallyx";
inline const std::string kBulletinTitle = "                            Bulletin Setup Utility";
inline const std::string kDoorTitle = "                             Door Setup Utility";
inline const std::string kHookTitle = "                      Menu Hooks (Valid For Wildcat! 3.xx Only)";
inline const std::string kResetTitle = "                          Tallyx Reset Menu";

struct Place {
  int row;
  int column;
};

inline std::string padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

struct SessionRig {
  TempDir dir;
  DeviceRig rig;
  FaultyDisk disk;  // nothing fails: it counts the writes
  ExitStatus status{-1};  // not run yet

  Screen& screen() { return rig.screen; }
  FakeClock& clock() { return rig.clock; }

  void prepare(const StatsRecord& record) { writeFile("Tallyx.dat", bytesOf(record)); }
  std::string fileBytes() const { return readFile("Tallyx.dat"); }
  StatsRecord stored() const { return recordOf(fileBytes()); }

  // Runs the utility on these keys; when they run out before F10 it ends as interrupted.
  ExitStatus run(const std::vector<Key>& keys) {
    rig.keyboard.add(keys);
    try {
      status = runSetup(rig.devices, disk);
    } catch (...) {
      status = endingOf("TLYX-SET", std::current_exception()).status;
    }
    return status;
  }

  // Which screen is shown, by its first row.
  std::string title() const { return rig.screen.textAt(1, 1, 80); }
  // Whether the field starting there has the focus: drawn in bright white while edited.
  bool focusAt(int row, int column) const { return rig.screen.cell(row, column).fg == kBrightWhite; }
};

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tallyx::setup::testkit
