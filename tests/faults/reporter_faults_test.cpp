#include "tests/faults/fault_injection.h"
#include "reporter/reporter_run.h"

namespace tallyx::faults {
namespace {

// The finish marker only behind a record that holds the run's counts: a log marked as
// counted whose counts were lost would lose them for good.
bool markedOnlyWhenCounted(const std::vector<std::string>& before, const std::vector<std::string>& complete,
                           const std::vector<std::string>& now) {
  const std::size_t separator = 73 + 2;
  const bool marked = now[0].size() > before[0].size() + separator;
  return !marked || now[1] == complete[1];
}

TEST(FaultInjection, TheReporterRun) {
  injectEveryFailure({"TALLYX",
                      [] {
                        writeFile("ACTIVITY.LOG", kLog);
                        writeFile("Tallyx.dat", recordWithTail());
                      },
                      [](Console& console, Disk& disk) { return reporter::runReporter("ACTIVITY.LOG", console, disk); },
                      {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                      markedOnlyWhenCounted});
}

// A first run: the record is created, the log is too.
TEST(FaultInjection, TheReporterRunWithNeitherFile) {
  injectEveryFailure({"TALLYX", [] {},
                      [](Console& console, Disk& disk) { return reporter::runReporter("ACTIVITY.LOG", console, disk); },
                      {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                      markedOnlyWhenCounted});
}

// A catch-up run makes the same file operations without its pauses; a failure at any of them
// must leave the files as safe.
TEST(FaultInjection, TheCatchUpRun) {
  injectEveryFailure({"TALLYX",
                      [] {
                        writeFile("ACTIVITY.LOG", kLog);
                        writeFile("Tallyx.dat", recordWithTail());
                      },
                      [](Console& console, Disk& disk) {
                        return reporter::runReporter("ACTIVITY.LOG", console, disk, reporter::Pacing::unpaced());
                      },
                      {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                      markedOnlyWhenCounted});
}

}  // namespace
}  // namespace tallyx::faults
