/*
 * Runs the creator under injected disk failures, once over an existing record and bulletin and
 * once in an empty directory, and hands each flow's file rules to the shared harness to check.
 */
#include "tests/faults/fault_injection.h"
#include "creator/run.h"

namespace tallyx::faults {
namespace {

TEST(FaultInjection, TheCreatorRun) {
  injectEveryFailure({"TLYX-RPT",
                      [] {
                        // Unchanged compares the whole file, so the bytes behind the record must
                        // survive too.
                        writeFile("Tallyx.dat", recordWithTail());
                        // Old text makes a half-written bulletin match neither allowed state.
                        writeFile("BULL3.SCR", "last night's bulletin\r\n");
                      },
                      [](Console& console, Disk& disk) {
                        return creator::runCreator("A/BULL3.SCR", console, disk);
                      },
                      {{"Tallyx.dat", Rule::Unchanged}, {"BULL3.SCR", Rule::OldOrNew}}});
}

// A first bulletin, from a record that is not there yet: neither may be left half made.
TEST(FaultInjection, TheCreatorRunWithNeitherFile) {
  injectEveryFailure({"TLYX-RPT",
                      [] {},
                      [](Console& console, Disk& disk) {
                        return creator::runCreator("B/BULL3.TXT", console, disk);
                      },
                      {{"Tallyx.dat", Rule::Unchanged}, {"BULL3.TXT", Rule::OldOrNew}}});
}

}  // namespace
}  // namespace tallyx::faults
