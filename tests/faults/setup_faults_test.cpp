#include "setup/devices.h"
#include "setup/run.h"
#include "store/history_file.h"
#include "tests/faults/fault_injection.h"

namespace tallyx::faults {
namespace {

ExitStatus editAndSave(Console& console, Disk& disk) {
  // Edits the board's name and saves with F10.
  testkit::ScriptedKeyboard keyboard;
  keyboard.type("The New Board\r");
  keyboard.add(Key::plain(kEscapeCharacter));
  keyboard.add(Key::extended(extended_key::kF10));
  testkit::CountingSpeaker speaker;
  setup::Devices devices{console, keyboard, speaker};
  return setup::runSetup(devices, disk);
}

TEST(FaultInjection, TheSetupRun) {
  injectEveryFailure({"TLYX-SET", [] { writeFile("Tallyx.dat", recordWithTail()); }, editAndSave,
                      {{"Tallyx.dat", Rule::OldOrNew}}});
}

// A first setup: the file is created empty, then saved.
TEST(FaultInjection, TheSetupRunWithoutTheFile) {
  injectEveryFailure({"TLYX-SET", [] {}, editAndSave, {{"Tallyx.dat", Rule::OldOrNew}}});
}

ExitStatus saveWith(Disk& disk, const std::vector<Key>& keys) {
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  testkit::ScriptedKeyboard keyboard;
  keyboard.add(Key::plain(kEscapeCharacter));
  for (const Key& key : keys) keyboard.add(key);
  testkit::CountingSpeaker speaker;
  setup::Devices devices{console, keyboard, speaker};
  return setup::runSetup(devices, disk);
}

// From the first date field of the reset menu down to question 3, "Y", F10: the doors cleared.
std::vector<Key> doorsCleared() {
  std::vector<Key> keys(10, Key::extended(extended_key::kDown));
  keys.push_back(Key::plain('Y'));
  keys.push_back(Key::extended(extended_key::kF10));
  return keys;
}

// A reset stopped at each operation of its run, then a save that clears nothing: the history
// holds the reset exactly when the record holds it.
TEST(HistoryOfAReset, IsThereExactlyWhenItsSaveIs) {
  std::vector<std::string> operations;
  {
    TempDir dir;
    writeFile("Tallyx.dat", recordWithTail());
    FaultyDisk disk;
    ASSERT_EQ(saveWith(disk, doorsCleared()), ExitStatus::Done);
    operations = disk.history();
    ASSERT_EQ(readHistory(systemDisk(), std::nullopt).size(), 1u);
  }
  int saved = 0;
  forEachStop(operations, [&](std::size_t n, bool torn) {
    TempDir dir;
    writeFile("Tallyx.dat", recordWithTail());
    {
      FaultyDisk disk;
      disk.stopAt(static_cast<int>(n), torn);
      try {
        saveWith(disk, doorsCleared());
      } catch (const testkit::Stopped&) {
      }
    }
    FaultyDisk clean;
    ASSERT_EQ(saveWith(clean, {Key::extended(extended_key::kF10)}), ExitStatus::Done);
    RecordBytes bytes{};
    const std::string file = readFile("Tallyx.dat");
    std::copy_n(file.begin(), std::min(file.size(), bytes.size()), bytes.begin());
    // The doors' period stamped with the fake clock's day, where it was 03-12-1994.
    const bool resetSaved = text(decode(bytes).DoorSetupDate) == "12-22-2026";
    saved += resetSaved ? 1 : 0;
    EXPECT_EQ(decodeHistory(readFile(kHistoryName)).entries.size(), resetSaved ? 1u : 0u);
  });
  EXPECT_GT(saved, 0);
}

}  // namespace
}  // namespace tallyx::faults
