#include "devices.h"
#include "fault_injection.h"
#include "setup_run.h"

namespace tallyx::faults {
namespace {

int editAndSave(Console& console, Disk& disk) {
  // Edits the board's name and saves with F10.
  testing::ScriptedKeyboard keyboard;
  keyboard.type("The New Board\r");
  keyboard.add(Key::plain(kEscapeCharacter));
  keyboard.add(Key::extended(scan_code::kF10));
  testing::CountingSpeaker speaker;
  Devices devices{console, keyboard, speaker};
  return runSetup(devices, disk);
}

TEST(FaultInjection, TheSetupRun) {
  injectEveryFailure({"TLYX-SET", [] { writeFile("Tallyx.dat", recordWithTail()); }, editAndSave,
                      {{"Tallyx.dat", Rule::OldOrNew}}});
}

// A first setup: the file is created empty, then saved.
TEST(FaultInjection, TheSetupRunWithoutTheFile) {
  injectEveryFailure({"TLYX-SET", [] {}, editAndSave, {{"Tallyx.dat", Rule::OldOrNew}}});
}

}  // namespace
}  // namespace tallyx::faults
