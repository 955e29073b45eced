#include "tests/faults/fault_injection.h"
#include "creator/run_flow.h"

namespace tallyx::faults {
namespace {

TEST(FaultInjection, TheCreatorRun) {
  injectEveryFailure({"TLYX-RPT",
                      [] {
                        writeFile("Tallyx.dat", recordWithTail());
                        writeFile("BULL3.SCR", "last night's bulletin\r\n");
                      },
                      [](Console& console, Disk& disk) { return creator::runCreator("A/BULL3.SCR", console, disk); },
                      {{"Tallyx.dat", Rule::Unchanged}, {"BULL3.SCR", Rule::OldOrPartNew}}});
}

}  // namespace
}  // namespace tallyx::faults
