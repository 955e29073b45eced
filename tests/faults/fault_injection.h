#pragma once
// Each program's whole run with a failure injected at every file operation in turn: full
// disk, failing disk, write-protected disk, and writes torn half-way. Whatever fails, the
// run must end at once with the error report and its code, the activity log must keep every
// byte it had, Tallyx.dat must hold its previous or its complete new contents, and the
// directory must hold no file that neither the run before nor a complete run left there (a
// temporary file forgotten after a failure).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/keyboard.h"
#include "console/program.h"
#include "console/speaker.h"
#include "record/stats_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/scripted_devices.h"
#include "tests/support/temp_dir.h"

namespace tallyx::faults {

using testkit::FaultyDisk;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// What a file must look like after a failed run, given its bytes before the run and after
// the same run without a failure.
enum class Rule {
  Unchanged,     // never written by this program
  OldOrNew,      // replaced whole or not at all
  Appended,      // its old bytes, then a first part of what the run appends
  OldOrPartNew,  // as before, or a first part of what the run writes
};

struct WatchedFile {
  std::string name;
  Rule rule;
};

struct ProgramFlow {
  std::string program;
  std::function<void()> prepare;               // the files in the run's directory
  std::function<ExitStatus(Console&, Disk&)> run;  // the body that runProgram runs
  std::vector<WatchedFile> files;
  // How the files must agree with one another after a failure (before, complete, now); none
  // when they are independent.
  std::function<bool(const std::vector<std::string>&, const std::vector<std::string>&,
                     const std::vector<std::string>&)>
      consistent = {};
  // Files that a clean run after the failed one must leave as the run without a failure
  // left them: whatever failed, the next run puts it right (every line counted once).
  std::vector<std::string> sameAfterACleanRun = {};
  // Names a failed run may leave for the next run to finish and remove (the journal of
  // TALLYX); the clean run after it must leave none of them behind.
  std::vector<std::string> finishedByTheNextRun = {};
};

// The names without `name`.
inline std::vector<std::string> without(std::vector<std::string> names, const std::string& name) {
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  return names;
}

inline std::string recordWithTail() {
  StatsRecord record;
  store(record.SetupDate, "03-12-1994");
  store(record.SetupTime, "08:00");
  store(record.BbsName, "The Old Board");
  store(record.BulletinSetupDate, "03-12-1994");
  store(record.DoorSetupDate, "03-12-1994");
  store(record.HookSetupDate, "03-12-1994");
  record.HighestBulletin = 3;
  record.HighestDoor = 2;
  record.TotalLogons = 7;
  record.Logons2400 = 7;
  record.Reserved = {'r', 'e', 's', 'e', 'r', 'v', 'e', 'd'};
  const RecordBytes bytes = encode(record);
  return std::string(bytes.data(), bytes.size()) + "bytes behind the record stay";
}

inline const std::string kLog =
    "18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n"
    "18:13 BULLETIN #3 READ\r\n"
    "+++++ Tallyx Finish Event Date: 12-15-1994 Time: 23:00\r\n"
    "18:19 DOWNLOADED QWK0412.ZIP USING ZMODEM\r\n"
    "18:31 TOM BAKER LOGGED OFF NORMALLY\r\n"
    "19:05 * DOOR #: 2 STARPORT TRADER\r\n"
    "19:30 * MENU HOOK (SYSOP2.BAT)\r\n";  // a counter near the end of the record

struct Outcome {
  ExitStatus status{-1};  // not run yet
  std::string report;
  std::vector<std::string> files;  // in the order of the flow's watched files
  std::vector<std::string> names;  // in the run's directory, sorted
};

inline std::vector<std::string> directoryListing() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The names of `now` that are in neither `before` nor `complete`.
inline std::vector<std::string> strayNames(const std::vector<std::string>& before,
                                           const std::vector<std::string>& complete,
                                           const std::vector<std::string>& now) {
  std::vector<std::string> stray;
  for (const std::string& name : now) {
    const bool known = std::find(before.begin(), before.end(), name) != before.end() ||
                       std::find(complete.begin(), complete.end(), name) != complete.end();
    if (!known) stray.push_back(name);
  }
  return stray;
}

inline Outcome runOnce(const ProgramFlow& flow, Disk& disk) {
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  ::testing::internal::CaptureStderr();
  Outcome outcome;
  outcome.status = runProgram(flow.program, console, [&] { return flow.run(console, disk); });
  outcome.report = ::testing::internal::GetCapturedStderr();
  for (const WatchedFile& file : flow.files) outcome.files.push_back(readFile(file.name));
  outcome.names = directoryListing();
  return outcome;
}

inline bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

inline bool follows(Rule rule, const std::string& before, const std::string& complete, const std::string& now) {
  switch (rule) {
    case Rule::Unchanged: return now == before;
    case Rule::OldOrNew: return now == before || now == complete;
    case Rule::Appended: return startsWith(now, before) && startsWith(complete, now);
    case Rule::OldOrPartNew: return now == before || startsWith(complete, now);
  }
  return false;
}

// Calls `stopAt(n, torn)` for each operation `n` of a run (counted from 1), and once more
// with `torn` for a write, which a stop there leaves half-written; how many stops.
inline int forEachStop(const std::vector<std::string>& operations,
                       const std::function<void(std::size_t, bool)>& stopAt) {
  int stops = 0;
  for (std::size_t n = 1; n <= operations.size(); ++n) {
    const bool write =
        startsWith(operations[n - 1], "write ") || startsWith(operations[n - 1], "pwrite ");
    for (const bool torn : {false, true}) {
      if (torn && !write) continue;
      SCOPED_TRACE("stopped at operation " + std::to_string(n) + " (" + operations[n - 1] + ")" +
                   (torn ? " half-way" : ""));
      ++stops;
      stopAt(n, torn);
    }
  }
  return stops;
}

struct Tally {
  int tried = 0;
  int survived = 0;
};

// Runs the flow once without a failure, then once for each operation of that run failing in
// each way, and checks every outcome.
inline void injectEveryFailure(const ProgramFlow& flow) {

  // The run without a failure: what each file holds before and after, and its operations.
  std::vector<std::string> before;
  std::vector<std::string> namesBefore;
  Outcome complete;
  std::vector<std::string> operations;
  {
    TempDir dir;
    flow.prepare();
    for (const WatchedFile& file : flow.files) before.push_back(readFile(file.name));
    namesBefore = directoryListing();
    FaultyDisk disk;
    complete = runOnce(flow, disk);
    operations = disk.history();
  }
  ASSERT_EQ(complete.status, ExitStatus::Done) << complete.report;
  ASSERT_GT(operations.size(), 5u);

  Tally tally;
  for (std::size_t n = 1; n <= operations.size(); ++n) {
    const bool isWrite = startsWith(operations[n - 1], "write ") || startsWith(operations[n - 1], "pwrite ");
    for (const int code : {ENOSPC, EIO, EACCES}) {
      for (const bool torn : {false, true}) {
        if (torn && !isWrite) continue;
        ++tally.tried;
        TempDir dir;
        flow.prepare();
        FaultyDisk disk;
        disk.failAt(static_cast<int>(n), code, torn);
        const Outcome outcome = runOnce(flow, disk);

        std::string trace = flow.program + ": operation " + std::to_string(n) + " of " +
                            std::to_string(operations.size()) + " fails with " + std::strerror(code) +
                            (torn ? " after half its bytes" : "") + "\n";
        for (const std::string& step : disk.history()) trace += "  " + step + "\n";
        SCOPED_TRACE(trace);

        bool ok = true;
        if (outcome.status == ExitStatus::Done) {
          // Only a failure that loses nothing may go unreported: the run then did it all. A
          // lock file the directory refuses is done without: the lock is held on the record
          // (the logs' lock on the log); and so is a resume point (the next run searches the
          // log).
          bool sameNames = outcome.names == complete.names;
          for (const char* own : {"Tallyx.lck", "Tallylog.lck", "Tallyx.pos"}) {
            const bool refused =
                code == EACCES && startsWith(operations[n - 1], std::string("open ") + own);
            sameNames = sameNames || (refused && outcome.names == without(complete.names, own));
          }
          // A directory that refuses the journal or the history: the count goes on without
          // the history, which says so in one line. One that refuses the probe for a new file
          // is one that takes none: no lock file, journal, history or resume point is made
          // (those there before stay).
          const std::string& failed = operations[n - 1];
          const std::string file = failed.substr(failed.find(' ') + 1);
          const bool probeRefused = code == EACCES && startsWith(failed, "probe ");
          const bool historyRefused =
              probeRefused || (code == EACCES &&
                               (startsWith(file, "Tallyx.jnl") || startsWith(file, "Tallyx.hst")));
          std::vector<std::string> namesWithoutNewFiles = complete.names;
          for (const char* made : {"Tallyx.lck", "Tallylog.lck", "Tallyx.hst", "Tallyx.pos"}) {
            if (std::find(namesBefore.begin(), namesBefore.end(), made) == namesBefore.end())
              namesWithoutNewFiles = without(namesWithoutNewFiles, made);
          }
          sameNames = sameNames || (probeRefused && outcome.names == namesWithoutNewFiles);
          const bool saidAsItShould =
              outcome.report.empty() ||
              (historyRefused && startsWith(outcome.report, flow.program + ": no history kept") &&
               std::count(outcome.report.begin(), outcome.report.end(), '\n') == 1);
          sameNames = sameNames ||
                      (historyRefused && outcome.names == without(complete.names, "Tallyx.hst"));
          ok = outcome.files == complete.files && sameNames && saidAsItShould;
          EXPECT_TRUE(ok) << "a run that went on must have done everything";
        } else {
          const std::string code_text = "error " + std::to_string(code) + " (" + std::strerror(code) + ")\n";
          const bool reported = outcome.status == ExitStatus::FileError &&
                                startsWith(outcome.report, flow.program + ": cannot ") &&
                                outcome.report.size() > code_text.size() &&
                                outcome.report.ends_with(code_text);
          EXPECT_TRUE(reported) << "status " << static_cast<int>(outcome.status)
                                << ", report: " << outcome.report;
          ok = reported;
        }
        for (std::size_t f = 0; f < flow.files.size(); ++f) {
          const bool kept = follows(flow.files[f].rule, before[f], complete.files[f], outcome.files[f]);
          EXPECT_TRUE(kept) << flow.files[f].name << " holds " << outcome.files[f].size() << " bytes";
          ok = ok && kept;
        }
        std::vector<std::string> stray = strayNames(namesBefore, complete.names, outcome.names);
        for (const std::string& name : flow.finishedByTheNextRun) stray = without(stray, name);
        EXPECT_TRUE(stray.empty()) << "left behind: " << ::testing::PrintToString(stray);
        ok = ok && stray.empty();
        if (flow.consistent) {
          const bool agree = flow.consistent(before, complete.files, outcome.files);
          EXPECT_TRUE(agree) << "the files do not agree with one another";
          ok = ok && agree;
        }
        if (!flow.sameAfterACleanRun.empty()) {
          FaultyDisk clean;
          const Outcome next = runOnce(flow, clean);
          EXPECT_EQ(next.status, ExitStatus::Done) << "the clean run after it: " << next.report;
          ok = ok && next.status == ExitStatus::Done;
          const std::vector<std::string> left = strayNames(namesBefore, complete.names, next.names);
          EXPECT_TRUE(left.empty())
              << "left behind by the clean run: " << ::testing::PrintToString(left);
          ok = ok && left.empty();
          for (std::size_t f = 0; f < flow.files.size(); ++f) {
            if (std::find(flow.sameAfterACleanRun.begin(), flow.sameAfterACleanRun.end(),
                          flow.files[f].name) == flow.sameAfterACleanRun.end()) {
              continue;
            }
            const bool putRight = next.files[f] == complete.files[f];
            EXPECT_TRUE(putRight) << flow.files[f].name
                                  << " after the clean run differs from the run without a failure";
            ok = ok && putRight;
          }
        }
        if (ok) ++tally.survived;
      }
    }
  }
  std::printf("%s: %zu operations, %d injection points tried, %d survived\n", flow.program.c_str(),
              operations.size(), tally.tried, tally.survived);
  ::testing::Test::RecordProperty("injection_points_tried", tally.tried);
  ::testing::Test::RecordProperty("injection_points_survived", tally.survived);
  EXPECT_EQ(tally.survived, tally.tried);
}

}  // namespace tallyx::faults
