#include "setup/devices.h"
#include "tests/faults/fault_injection.h"
#include "setup/run.h"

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

}  // namespace
}  // namespace tallyx::faults
