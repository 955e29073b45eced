#include "devices.h"
#include "fault_injection.h"
#include "setup_run.h"

namespace tallyx::faults {
namespace {

int editAndSave(Console& console, Disk& disk) {
  KeysThenEnd keyboard("The New Board\r");
  SilentSpeaker speaker;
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
