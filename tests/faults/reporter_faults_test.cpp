#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/replacement.h"
#include "reporter/run.h"
#include "store/journal.h"
#include "store/log_bytes.h"
#include "tests/faults/fault_injection.h"

namespace tallyx::faults {
namespace {

using testkit::Stopped;

bool journalExists() { return std::filesystem::exists(kJournalName); }

// The finish marker only behind a record that holds the run's counts, or with the journal
// that makes the next run count them: a log marked as counted whose counts were lost would
// lose them for good.
bool markedOnlyWhenCounted(const std::vector<std::string>& before,
                           const std::vector<std::string>& complete,
                           const std::vector<std::string>& now) {
  const std::size_t separator = 73 + 2;
  const bool marked = now[0].size() > before[0].size() + separator;
  return !marked || now[1] == complete[1] || journalExists();
}

ExitStatus countTheLog(Console& console, Disk& disk) {
  return reporter::runReporter("ACTIVITY.LOG", console, disk);
}

void prepareBoth() {
  writeFile("ACTIVITY.LOG", kLog);
  writeFile("Tallyx.dat", recordWithTail());
}

// A run of the reporter stopped dead at its `n`th operation, as a kill stops it.
void stoppedAt(int n, bool torn = false) {
  FaultyDisk disk;
  disk.stopAt(n, torn);
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  try {
    countTheLog(console, disk);
  } catch (const Stopped&) {
  }
}

// The operations of a run without a failure.
std::vector<std::string> operationsOfACleanRun(const std::function<void()>& prepare) {
  TempDir dir;
  prepare();
  FaultyDisk disk;
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  countTheLog(console, disk);
  return disk.history();
}

const std::vector<std::string> kCountedOnce = {"Tallyx.dat"};
// A run that fails once its journal is in place leaves it for the next run.
const std::vector<std::string> kJournal = {"Tallyx.jnl"};

TEST(FaultInjection, TheReporterRun) {
  injectEveryFailure({"TALLYX",
                      prepareBoth,
                      countTheLog,
                      {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                      markedOnlyWhenCounted,
                      kCountedOnce,
                      kJournal});
}

// A first run: the record is created, the log is too.
TEST(FaultInjection, TheReporterRunWithNeitherFile) {
  injectEveryFailure({"TALLYX",
                      [] {},
                      countTheLog,
                      {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                      markedOnlyWhenCounted,
                      kCountedOnce,
                      kJournal});
}

// The run that finishes one stopped with its journal in place: before its marker, between
// marker and save, and before the journal's removal. Whatever fails in it, the next run still
// counts every line once.
TEST(FaultInjection, TheReporterRunAfterAStoppedOne) {
  const std::vector<std::string> operations = operationsOfACleanRun(prepareBoth);
  int renamed = 0;
  int marked = 0;
  int removing = 0;
  for (std::size_t n = 0; n < operations.size(); ++n) {
    if (startsWith(operations[n], "rename ") && renamed == 0) renamed = static_cast<int>(n + 1);
    if (operations[n] == "fsync ACTIVITY.LOG") marked = static_cast<int>(n + 1);
    if (startsWith(operations[n], "unlink Tallyx.jnl")) removing = static_cast<int>(n + 1);
  }
  ASSERT_GT(renamed, 0);
  ASSERT_GT(marked, 0);
  ASSERT_GT(removing, 0);
  // Journalled; marked and not saved; saved and the journal not yet removed.
  for (const int stop : {renamed + 1, marked + 1, removing}) {
    SCOPED_TRACE("stopped at operation " + std::to_string(stop) + ": " +
                 operations[static_cast<std::size_t>(stop - 1)]);
    injectEveryFailure({"TALLYX",
                        [stop] {
                          prepareBoth();
                          stoppedAt(stop);
                          ASSERT_TRUE(journalExists());
                        },
                        countTheLog,
                        {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                        {},
                        kCountedOnce,
                        kJournal});
  }
}

// The marker cannot be appended, and then each step that puts the run right fails in turn
// too: the log is never left marked over counts that are not saved, and the next run counts
// every line once.
TEST(FaultInjection, TheReporterRunWhoseMarkerCannotBeAppended) {
  const std::vector<std::string> operations = operationsOfACleanRun(prepareBoth);
  int marker = 0;
  for (std::size_t n = 0; n < operations.size(); ++n) {
    if (startsWith(operations[n], "write ACTIVITY.LOG")) marker = static_cast<int>(n + 1);
  }
  ASSERT_GT(marker, 0);
  const ProgramFlow flow{"TALLYX",
                         prepareBoth,
                         countTheLog,
                         {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}}};
  std::vector<std::string> before;
  std::vector<std::string> afterRollback;
  Outcome complete;
  {
    TempDir dir;
    prepareBoth();
    before = {readFile("ACTIVITY.LOG"), readFile("Tallyx.dat")};
    FaultyDisk clean;
    complete = runOnce(flow, clean);
  }
  {
    TempDir dir;
    prepareBoth();
    FaultyDisk disk;
    disk.failAt(marker, ENOSPC);
    const Outcome outcome = runOnce(flow, disk);
    EXPECT_EQ(
        outcome.report,
        "TALLYX: cannot write ACTIVITY.LOG (cut back; Tallyx.dat left as it was before this run): "
        "error 28 (No space left on device)\n");
    EXPECT_EQ(outcome.files[0], before[0] + std::string(73, '=') + "\r\n");
    EXPECT_EQ(outcome.files[1], before[1]);
    EXPECT_FALSE(journalExists());
    afterRollback = disk.history();
  }
  int tried = 0;
  for (int also = marker + 1; also <= static_cast<int>(afterRollback.size()); ++also) {
    for (const bool torn : {false, true}) {
      SCOPED_TRACE("then operation " + std::to_string(also) + " (" +
                   afterRollback[static_cast<std::size_t>(also - 1)] + ") fails" +
                   (torn ? "; the marker torn" : ""));
      ++tried;
      TempDir dir;
      prepareBoth();
      FaultyDisk disk;
      disk.failAt(marker, ENOSPC, torn);
      disk.failAlso(also + (torn ? 1 : 0));
      const Outcome outcome = runOnce(flow, disk);
      EXPECT_EQ(outcome.status, ExitStatus::FileError);
      // Torn, the marker's write is followed by the failure of the step after it.
      EXPECT_TRUE(startsWith(outcome.report,
                             torn ? "TALLYX: cannot " : "TALLYX: cannot write ACTIVITY.LOG (") &&
                  outcome.report.find("ACTIVITY.LOG (") != std::string::npos &&
                  outcome.report.ends_with("): error 28 (No space left on device)\n"))
          << outcome.report;
      EXPECT_TRUE(follows(Rule::Appended, before[0], complete.files[0], outcome.files[0]));
      EXPECT_TRUE(follows(Rule::OldOrNew, before[1], complete.files[1], outcome.files[1]));
      EXPECT_TRUE(markedOnlyWhenCounted(before, complete.files, outcome.files));
      FaultyDisk clean;
      const Outcome next = runOnce(flow, clean);
      EXPECT_EQ(next.status, ExitStatus::Done) << next.report;
      EXPECT_EQ(next.files[1], complete.files[1])
          << "the clean run after it does not count every line once";
    }
  }
  // The record is saved only behind the marker: what follows the failure is the cut back and
  // the journal's removal.
  EXPECT_GT(tried, 5);
}

// The disk fills up half-way through the marker, which the disk takes in pieces, and the
// board appends a log-on before each operation in turn from there on, the moment between the
// run's look at the log's end and what it does with its half marker among them: the log-on
// stands whole in the log, and the next run counts it once, at its hour. (A half marker cut
// off once the board's line was behind it took the line with it.)
TEST(FaultInjection, ALineTheBoardAppendsBesideAMarkerTheDiskTookHalfOfIsCountedOnce) {
  const std::string boardLine = "20:30 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n";
  const auto run = [](FaultyDisk& disk) {
    Screen screen;
    NullDisplay display;
    testkit::FakeClock clock;
    Console console{screen, display, clock};
    try {
      return countTheLog(console, disk);
    } catch (const FileError&) {
      return ExitStatus::FileError;
    }
  };
  std::string counted;
  int secondPiece = 0;  // the marker's second write
  {
    TempDir dir;
    prepareBoth();
    FaultyDisk disk;
    disk.writeLimit = 20;
    ASSERT_EQ(run(disk), ExitStatus::Done);
    counted = readFile("Tallyx.dat");
    const std::vector<std::string>& operations = disk.history();
    bool journalled = false;
    int pieces = 0;
    for (std::size_t n = 0; n < operations.size() && secondPiece == 0; ++n) {
      if (startsWith(operations[n], "rename ") && operations[n].ends_with(" Tallyx.jnl"))
        journalled = true;
      if (journalled && operations[n] == "write ACTIVITY.LOG" && ++pieces == 2)
        secondPiece = static_cast<int>(n + 1);
    }
  }
  ASSERT_GT(secondPiece, 0);
  RecordBytes bytes{};
  std::copy_n(counted.begin(), kRecordSize, bytes.begin());
  const StatsRecord once = decode(bytes);
  for (int n = secondPiece; n <= secondPiece + 12; ++n) {
    SCOPED_TRACE("the board's line before operation " + std::to_string(n));
    TempDir dir;
    prepareBoth();
    FaultyDisk disk;
    disk.writeLimit = 20;
    disk.failAt(secondPiece, ENOSPC);
    bool appended = false;
    const auto appendBoardLine = [&] {
      std::ofstream("ACTIVITY.LOG", std::ios::binary | std::ios::app) << boardLine;
      appended = true;
    };
    disk.beforeOperation(n, appendBoardLine);
    EXPECT_EQ(run(disk), ExitStatus::FileError);
    if (!appended) appendBoardLine();  // the run ended before that operation
    FaultyDisk clean;
    ASSERT_EQ(run(clean), ExitStatus::Done);
    EXPECT_NE(readFile("ACTIVITY.LOG").find(boardLine), std::string::npos)
        << "the board's line is not whole in the log";
    const std::string file = readFile("Tallyx.dat");
    std::copy_n(file.begin(), kRecordSize, bytes.begin());
    const StatsRecord r = decode(bytes);
    EXPECT_EQ(r.CallsByHour[20], once.CallsByHour[20] + 1);
    EXPECT_EQ(r.TotalLogons, once.TotalLogons + 1);
  }
}

// A directory the sysop may not create files in, around files he may write: the run finds
// that out once, makes neither the lock file nor the journal there, and does all the same what
// it does elsewhere (the lock is then held on the record, which is written in place there). A
// journal refused all the same, in a directory that seemed to take it, is done without too.
TEST(FaultInjection, TheReporterRunInADirectoryThatTakesNoNewFile) {
  const ProgramFlow flow{"TALLYX",
                         prepareBoth,
                         countTheLog,
                         {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}}};
  Outcome complete;
  {
    TempDir dir;
    prepareBoth();
    FaultyDisk clean;
    complete = runOnce(flow, clean);
  }
  for (const std::string refused : {"probe .", "open Tallyx.jnl"}) {
    SCOPED_TRACE(refused + " refused");
    TempDir dir;
    prepareBoth();
    FaultyDisk disk;
    disk.failWhen(refused, EACCES);
    const Outcome outcome = runOnce(flow, disk);
    EXPECT_EQ(outcome.status, ExitStatus::Done) << outcome.report;
    EXPECT_TRUE(disk.failed());
    EXPECT_EQ(outcome.files, complete.files);
    EXPECT_FALSE(journalExists());
    if (refused == "probe .") {
      EXPECT_FALSE(std::filesystem::exists("Tallyx.lck"));
      EXPECT_FALSE(std::filesystem::exists("Tallylog.lck"));
      // Nor is the record's new file tried: the record is written where it lies.
      const std::string recordsNew = temporaryName(systemDisk(), "Tallyx.dat");
      for (const std::string& step : disk.history())
        EXPECT_EQ(step.find(recordsNew), std::string::npos) << step;
    }
  }
}

// One step of the commit fails, in a directory that takes a journal and in one that takes
// no new file: the report says what the failure leaves, and that is what the files hold; the
// next run then counts every line once. With a journal the record is saved only behind the
// marker, so every failure up to the journal's removal leaves the record as it was and the
// journal for the next run (or, before the journal, nothing to finish). In place the record
// is saved before the marker: an append cut back has it put back, a flush that fails leaves
// it saved.
TEST(FaultInjection, AFailedStepOfTheCommitLeavesWhatTheReportSays) {
  const ProgramFlow flow{"TALLYX",
                         prepareBoth,
                         countTheLog,
                         {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}}};
  enum class Record { AsBefore, Counted };
  enum class Which { First, Last };
  struct Case {
    bool inPlace;
    const char* operation;  // the operation of a clean run that fails, the first or the last
    Which which;
    const char* failure;  // as the report names it
    const char* consequence;
    Record record;
    bool journalLeft;
  };
  constexpr const char* kAgain =
      "the next run counts this stretch again from the record before this run";
  const Case cases[] = {
      {false, "write Tallyx.jnl", Which::First, "write Tallyx.jnl",
       "nothing saved; the next run counts this stretch", Record::AsBefore, false},
      {false, "fsync ACTIVITY.LOG", Which::Last, "flush ACTIVITY.LOG", kAgain, Record::AsBefore,
       true},
      {false, "write Tallyx.dat", Which::Last, "write Tallyx.dat", kAgain, Record::AsBefore, true},
      {false, "unlink Tallyx.jnl", Which::Last, "remove Tallyx.jnl", kAgain, Record::Counted, true},
      {false, "write Tallyx.pos", Which::First, "write Tallyx.pos",
       "counted, saved and marked; the next run looks for the marker from the log's start",
       Record::Counted, false},
      {true, "write Tallyx.dat", Which::First, "write Tallyx.dat",
       "the next run counts this stretch again", Record::AsBefore, false},
      {true, "write ACTIVITY.LOG", Which::Last, "write ACTIVITY.LOG",
       "cut back; Tallyx.dat put back as it was before this run", Record::AsBefore, false},
      {true, "fsync ACTIVITY.LOG", Which::Last, "flush ACTIVITY.LOG",
       "Tallyx.dat may miss the lines in front of the marker", Record::Counted, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inPlace ? "in place: " : "journalled: ") + c.operation);
    const auto refuseJournal = [&](FaultyDisk& disk) {
      if (c.inPlace) disk.failWhen("open Tallyx.jnl", EACCES);
    };
    std::string before;
    Outcome complete;
    int failing = 0;
    {
      TempDir dir;
      prepareBoth();
      before = readFile("Tallyx.dat");
      FaultyDisk clean;
      refuseJournal(clean);
      complete = runOnce(flow, clean);
      ASSERT_EQ(complete.status, ExitStatus::Done) << complete.report;
      const std::vector<std::string>& operations = clean.history();
      for (std::size_t n = 0; n < operations.size(); ++n) {
        if (!startsWith(operations[n], c.operation)) continue;
        if (failing == 0 || c.which == Which::Last) failing = static_cast<int>(n + 1);
      }
    }
    ASSERT_GT(failing, 0);
    TempDir dir;
    prepareBoth();
    FaultyDisk disk;
    refuseJournal(disk);
    disk.failAt(failing, EACCES);
    const Outcome outcome = runOnce(flow, disk);
    EXPECT_EQ(outcome.status, ExitStatus::FileError);
    EXPECT_EQ(outcome.report, std::string("TALLYX: cannot ") + c.failure + " (" + c.consequence +
                                  "): error 13 (Permission denied)\n");
    EXPECT_EQ(outcome.files[1], c.record == Record::AsBefore ? before : complete.files[1]);
    EXPECT_EQ(journalExists(), c.journalLeft);
    FaultyDisk next;
    refuseJournal(next);
    const Outcome finished = runOnce(flow, next);
    EXPECT_EQ(finished.status, ExitStatus::Done) << finished.report;
    if (c.record == Record::AsBefore || c.journalLeft) {
      EXPECT_EQ(finished.files[1], complete.files[1]);
    }
  }
}

// The log and journal a run stopped half-way through writing its marker leaves, its counts
// saved (`counted`): the marker's first bytes `half` at the log's very end.
void stoppedInItsMarker(const std::string& half, const std::string& counted) {
  const std::string separator = std::string(73, '=') + "\r\n";
  writeFile("ACTIVITY.LOG", kLog + separator + half);
  writeFile("Tallyx.dat", counted);
  // The journal the stopped run left: its stretch begins behind the marker line of kLog.
  File log(systemDisk(), "ACTIVITY.LOG", File::Mode::Read);
  const std::uint64_t stretchEnd = kLog.size() + separator.size();
  Journal stopped;
  stopped.logPath = "ACTIVITY.LOG";
  stopped.head = headOf(log, stretchEnd);
  stopped.counted = tailBefore(log, stretchEnd);
  stopped.startOffset = kLog.find("\r\n18:19") + 1;  // behind its carriage return
  stopped.countedLines = 3;                          // up to the marker line of kLog
  log.close();
  const std::string before = recordWithTail();
  std::copy_n(before.begin(), kRecordSize, stopped.recordBefore.begin());
  ASSERT_TRUE(writeJournal(systemDisk(), stopped, NewFiles::Taken));
}

std::string countsOfACleanRun() {
  TempDir dir;
  prepareBoth();
  stoppedAt(0);
  return readFile("Tallyx.dat");
}

// A run stopped half-way through writing its marker, with its counts saved: the next run
// makes the half marker a line of "=" that counts nothing (it would read as a marker and hide
// the board's next line behind it), in place, and counts the stretch once, from the record as
// it was before the stopped run.
TEST(StoppedRuns, AHalfWrittenMarkerIsMadeALineThatCountsNothing) {
  const std::string counted = countsOfACleanRun();
  const std::string separator = std::string(73, '=') + "\r\n";
  const std::string marked =
      "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r\n" + separator;
  const struct {
    const char* half;
    const char* line;  // what it is made
  } cases[] = {
      {"+++++ Tallyx", "==========\r\n"},
      {"+++++ Tallyx Finish Event Date: 12-22-20", "======================================\r\n"},
      {"+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05",
       "====================================================\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.half);
    TempDir dir;
    stoppedInItsMarker(c.half, counted);
    ASSERT_EQ(std::string(c.line).size(), std::string(c.half).size());
    stoppedAt(0);
    EXPECT_EQ(readFile("Tallyx.dat"), counted);
    EXPECT_EQ(readFile("ACTIVITY.LOG"), kLog + separator + c.line + separator + marked);
    EXPECT_FALSE(journalExists());
  }
}

// The board appends a log-on before each operation in turn of the run that finishes one
// stopped in its marker, the moment between its look at the log's end and what it does with
// the half marker among them: the log-on is counted once, at its hour, by that run or the
// next, and stands whole in the log. (A half marker cut off once the board's line was behind
// it took the line with it.)
TEST(StoppedRuns, ALineTheBoardAppendsBesideAHalfWrittenMarkerIsCountedOnce) {
  const std::string counted = countsOfACleanRun();
  const std::string half = "+++++ Tallyx Finish Event Date: 12-22-20";
  const std::string boardLine = "20:30 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n";
  RecordBytes bytes{};
  std::copy_n(counted.begin(), kRecordSize, bytes.begin());
  const StatsRecord once = decode(bytes);
  std::vector<std::string> operations;
  {
    TempDir dir;
    stoppedInItsMarker(half, counted);
    FaultyDisk disk;
    Screen screen;
    NullDisplay display;
    testkit::FakeClock clock;
    Console console{screen, display, clock};
    ASSERT_EQ(countTheLog(console, disk), ExitStatus::Done);
    operations = disk.history();
  }
  for (std::size_t n = 1; n <= operations.size(); ++n) {
    SCOPED_TRACE("the board's line before operation " + std::to_string(n) + " (" +
                 operations[n - 1] + ")");
    TempDir dir;
    stoppedInItsMarker(half, counted);
    FaultyDisk disk;
    disk.beforeOperation(static_cast<int>(n), [&] {
      std::ofstream("ACTIVITY.LOG", std::ios::binary | std::ios::app) << boardLine;
    });
    Screen screen;
    NullDisplay display;
    testkit::FakeClock clock;
    Console console{screen, display, clock};
    ASSERT_EQ(countTheLog(console, disk), ExitStatus::Done);
    stoppedAt(0);  // the next run, for a line the board appended behind the marker
    const std::string file = readFile("Tallyx.dat");
    std::copy_n(file.begin(), kRecordSize, bytes.begin());
    const StatsRecord r = decode(bytes);
    EXPECT_EQ(r.CallsByHour[20], once.CallsByHour[20] + 1);
    EXPECT_EQ(r.TotalLogons, once.TotalLogons + 1);
    EXPECT_NE(readFile("ACTIVITY.LOG").find(boardLine), std::string::npos)
        << "the board's line is not whole in the log";
  }
}

// Stopped dead at every operation in turn, a write also half-way through: the next run
// finishes or redoes the stopped one, so every line is counted once, no byte of the log is
// lost, and the log ends marked.
TEST(StoppedRuns, TheNextRunCountsEveryLineOnce) {
  const std::vector<std::string> operations = operationsOfACleanRun(prepareBoth);
  std::string counted;
  {
    TempDir dir;
    prepareBoth();
    stoppedAt(0);
    counted = readFile("Tallyx.dat");
  }
  const std::string marked =
      "+++++ Tallyx Finish Event Date: 12-22-2026 Time: 21:05\r\n" + std::string(73, '=') + "\r\n";
  int tried = 0;
  for (std::size_t n = 1; n <= operations.size(); ++n) {
    for (const bool torn : {false, true}) {
      if (torn && !startsWith(operations[n - 1], "write ") &&
          !startsWith(operations[n - 1], "pwrite "))
        continue;
      SCOPED_TRACE("stopped at operation " + std::to_string(n) + " (" + operations[n - 1] + ")" +
                   (torn ? " half-way" : ""));
      ++tried;
      TempDir dir;
      prepareBoth();
      stoppedAt(static_cast<int>(n), torn);
      stoppedAt(0);
      EXPECT_EQ(readFile("Tallyx.dat"), counted);
      const std::string log = readFile("ACTIVITY.LOG");
      EXPECT_TRUE(startsWith(log, kLog));
      EXPECT_TRUE(log.ends_with(marked));
      EXPECT_FALSE(journalExists());
    }
  }
  EXPECT_GT(tried, 40);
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
                        return reporter::runReporter("ACTIVITY.LOG", console, disk,
                                                     {reporter::Pacing::unpaced()});
                      },
                      {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}},
                      markedOnlyWhenCounted,
                      kCountedOnce,
                      kJournal});
}

// The commit flushes the disk in the order that keeps a stop anywhere safe: the journal and
// its directory before the marker, the marker before the record, the record and its
// directory, then the history's entry (and, on the first run, the history's directory)
// before the journal is removed.
TEST(Commit, FlushesInItsOrder) {
  const std::vector<std::string> operations =
      operationsOfACleanRun([] { writeFile("ACTIVITY.LOG", "Ann at 2400 BAUD\r\n"); });
  std::vector<std::string> flushes;
  std::size_t logFlushed = 0;
  std::size_t recordRenamed = 0;
  std::size_t journalRemoved = 0;
  std::size_t historyFlushed = 0;
  for (std::size_t n = 0; n < operations.size(); ++n) {
    const std::string& op = operations[n];
    if (startsWith(op, "fsync ")) {
      const std::string file = op.substr(6);
      flushes.push_back(file.ends_with(".new") ? file.substr(0, file.find('.', 7)) : file);
      if (file == "ACTIVITY.LOG") logFlushed = n;
      if (file == "Tallyx.hst") historyFlushed = n;
    }
    if (startsWith(op, "rename Tallyx.dat.")) recordRenamed = n;
    if (op == "unlink Tallyx.jnl") journalRemoved = n;
  }
  EXPECT_EQ(flushes, (std::vector<std::string>{"Tallyx.jnl", ".", "ACTIVITY.LOG", "Tallyx.dat", ".",
                                               "Tallyx.hst", "."}));
  EXPECT_LT(logFlushed, recordRenamed);
  EXPECT_LT(recordRenamed, historyFlushed);
  EXPECT_LT(historyFlushed, journalRemoved);
}

// A run stopped with its journal in place, and the log or the journal changed before the next
// run: the counts exact, or the one-line refusal, never a silent double count.
class ChangedWhileAJournalWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareBoth();
    // The complete run's counts, and its operations, for the stop.
    {
      TempDir clean;
      prepareBoth();
      FaultyDisk disk;
      Screen screen;
      NullDisplay display;
      testkit::FakeClock clock;
      Console console{screen, display, clock};
      countTheLog(console, disk);
      counted = readFile("Tallyx.dat");
      operations = disk.history();
    }
  }
  // Stopped right behind the operation that starts with `what` (its last one).
  void stopBehind(const std::string& what) {
    int at = 0;
    for (std::size_t n = 0; n < operations.size(); ++n)
      if (startsWith(operations[n], what)) at = static_cast<int>(n + 1);
    ASSERT_GT(at, 0) << what;
    stoppedAt(at + 1);
    ASSERT_TRUE(journalExists());
  }
  Outcome nextRun() {
    const ProgramFlow flow{"TALLYX",
                           [] {},
                           countTheLog,
                           {{"ACTIVITY.LOG", Rule::Appended}, {"Tallyx.dat", Rule::OldOrNew}}};
    FaultyDisk disk;
    return runOnce(flow, disk);
  }
  std::int32_t totalLogons() {
    RecordBytes bytes{};
    const std::string file = readFile("Tallyx.dat");
    std::copy_n(file.begin(), std::min(file.size(), kRecordSize), bytes.begin());
    return decode(bytes).TotalLogons;
  }

  TempDir dir;
  std::string counted;
  std::vector<std::string> operations;
};

TEST_F(ChangedWhileAJournalWaits, ADamagedJournalIsRefusedAndNothingWritten) {
  stopBehind("fsync ACTIVITY.LOG");  // marked, not saved
  const std::string journal = readFile(kJournalName);
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {{"a byte changed",
                  [&] {
                    std::string b = journal;
                    b[40] ^= 1;
                    return b;
                  }()},
                 {"cut short", journal.substr(0, journal.size() - 9)},
                 {"all zeros", std::string(journal.size(), '\0')},
                 {"emptied", ""}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    writeFile(kJournalName, d.bytes);
    const std::string log = readFile("ACTIVITY.LOG");
    const std::string record = readFile("Tallyx.dat");
    const Outcome outcome = nextRun();
    EXPECT_EQ(outcome.status, ExitStatus::Refused);
    EXPECT_TRUE(startsWith(outcome.report, "TALLYX: Tallyx.jnl is damaged: ")) << outcome.report;
    EXPECT_TRUE(outcome.report.ends_with(
        "; the stretch it covers may be counted twice; remove it to go on\n"))
        << outcome.report;
    EXPECT_EQ(readFile("ACTIVITY.LOG"), log);
    EXPECT_EQ(readFile("Tallyx.dat"), record);
  }
}

TEST_F(ChangedWhileAJournalWaits, ALogCopiedAndMovedBackIsStillTheLog) {
  for (const std::string moment : {"fsync ACTIVITY.LOG", "rename Tallyx.dat."}) {
    SCOPED_TRACE("stopped behind " + moment);
    prepareBoth();
    stopBehind(moment);
    std::filesystem::copy_file("ACTIVITY.LOG", "x");
    std::filesystem::rename("x", "ACTIVITY.LOG");  // a new inode, the same bytes
    EXPECT_EQ(nextRun().status, ExitStatus::Done);
    EXPECT_EQ(readFile("Tallyx.dat"), counted);
    EXPECT_FALSE(journalExists());
  }
}

// The log rotated before the next run, with the stopped run's stretch now in a file beside it
// (copied and cut, or renamed and begun anew): the stopped run is finished there, the copy
// marked, and the new log counted after it; the stretch once, the board's new lines once.
// Where no file beside it holds the stretch, the run is refused and writes nothing, unless the
// record shows that the stopped run saved its counts.
TEST_F(ChangedWhileAJournalWaits, ALogRotatedHasTheStoppedRunFinishedWhereItWent) {
  std::string eight;
  for (int n = 0; n < 8; ++n) eight += "21:00 CALLER LOGGED ON AT 9600 BAUD\r\n";
  // The counts of runs never stopped: the log, then the eight lines of the new log.
  std::string expected;
  {
    TempDir clean;
    prepareBoth();
    writeFile("Tallyx.dat", counted);
    writeFile("ACTIVITY.LOG", eight);
    ASSERT_EQ(nextRun().status, ExitStatus::Done);
    expected = readFile("Tallyx.dat");
  }
  const struct {
    const char* what;
    const char* stopBehind;
    const char* rotatedTo;  // none: cut in place, the stretch gone
    ExitStatus status;
  } cases[] = {
      {"copied and cut, stopped before the save", "fsync ACTIVITY.LOG", "ACTIVITY.LOG.1",
       ExitStatus::Done},
      {"renamed away by date, stopped before the save", "fsync ACTIVITY.LOG",
       "activity.log-20261222", ExitStatus::Done},
      {"copied and cut the DOS way, stopped after the save", "rename Tallyx.dat.", "ACTIVITY.OLD",
       ExitStatus::Done},
      {"cut in place, stopped after the save", "rename Tallyx.dat.", nullptr, ExitStatus::Done},
      {"cut in place, stopped before the save", "fsync ACTIVITY.LOG", nullptr, ExitStatus::Refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir caseDir;
    prepareBoth();
    stopBehind(c.stopBehind);
    if (c.rotatedTo != nullptr) std::filesystem::rename("ACTIVITY.LOG", c.rotatedTo);
    writeFile("ACTIVITY.LOG", eight);  // the board's lines in the new log
    const std::string record = readFile("Tallyx.dat");
    const Outcome outcome = nextRun();
    EXPECT_EQ(outcome.status, c.status) << outcome.report;
    if (c.status == ExitStatus::Refused) {
      EXPECT_EQ(outcome.report,
                "TALLYX: a run of TALLYX on ACTIVITY.LOG was stopped before its counts were "
                "saved, and neither that log nor a rotated one beside it (ACTIVITY.LOG.1, "
                "-YYYYMMDD, .old, ...) holds what it counted; put that log back beside it under "
                "a rotated name and run TALLYX again, or remove Tallyx.jnl to go on without that "
                "run's lines; nothing was written\n");
      EXPECT_EQ(readFile("ACTIVITY.LOG"), eight);
      EXPECT_TRUE(readFile("Tallyx.dat") == record) << "the refused run wrote the record";
      EXPECT_TRUE(journalExists());
      continue;
    }
    EXPECT_TRUE(readFile("Tallyx.dat") == expected)
        << "logons " << totalLogons() << ", expected those of the runs never stopped";
    EXPECT_FALSE(journalExists());
    if (c.rotatedTo != nullptr) {
      const std::string copy = readFile(c.rotatedTo);
      const std::string separator = std::string(73, '=') + "\r\n";
      EXPECT_TRUE(copy.ends_with(separator)) << "the copy is marked";
      EXPECT_NE(copy.find("\r\n+++++ Tallyx Finish Event Date: "), std::string::npos);
    }
  }
}

// The board that keeps its own place in the log writes its lines over the marker and the
// separator behind it (it wrote during the run, so the marker lay at its place), or over the
// run's first separator too (it wrote nothing during the run): the next run counts its lines
// once, from where they begin, and says so in one line.
TEST(ResumePoint, ABoardThatWroteOverTheMarkerHasItsLinesCountedOnce) {
  const std::string separator = std::string(73, '=') + "\r\n";
  for (const bool overTheSeparator : {false, true}) {
    SCOPED_TRACE(overTheSeparator ? "written over the first separator on"
                                  : "written over the marker on");
    TempDir dir;
    prepareBoth();
    std::string moreThanAHead;  // a log known by a whole head of 1 KiB
    for (int n = 0; n < 60; ++n) moreThanAHead += "18:40 BULLETIN #3 READ\r\n";
    writeFile("ACTIVITY.LOG", moreThanAHead + kLog);
    FaultyDisk first;
    Screen screen;
    NullDisplay display;
    testkit::FakeClock clock;
    Console console{screen, display, clock};
    ASSERT_EQ(countTheLog(console, first), ExitStatus::Done);
    RecordBytes bytes{};
    const std::string counted = readFile("Tallyx.dat");
    std::copy_n(counted.begin(), kRecordSize, bytes.begin());
    const StatsRecord was = decode(bytes);
    const std::string marked = readFile("ACTIVITY.LOG");
    std::size_t from = marked.rfind("+++++ Tallyx");
    if (overTheSeparator) from -= separator.size();
    std::string overwritten = marked.substr(0, from);
    for (int n = 0; n < 5; ++n) overwritten += "22:00 CALLER LOGGED ON AT 9600 BAUD FRI\r\n";
    writeFile("ACTIVITY.LOG", overwritten);

    std::vector<std::string> notices;
    FaultyDisk disk;
    ASSERT_EQ(reporter::runReporter("ACTIVITY.LOG", console, disk, {},
                                    [&](const std::string& line) { notices.push_back(line); }),
              ExitStatus::Done);
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "the board wrote over the finish marker of the last run in "
                           "ACTIVITY.LOG; its lines are counted from where that marker began"}));
    const std::string now = readFile("Tallyx.dat");
    std::copy_n(now.begin(), kRecordSize, bytes.begin());
    EXPECT_EQ(decode(bytes).Logons9600, was.Logons9600 + 5);
    EXPECT_EQ(decode(bytes).TotalLogons, was.TotalLogons + 5);
  }
}

// A board that opened the log once and writes at its own place, the next piece of its lines
// each time over the marker block the run before appended there, as DOSBox hands a held log
// over: each run counts the log-ons of the last piece once. A log short of a whole head of
// 1 KiB (its head grows run by run) and one longer; pieces of whole lines and pieces cut
// inside a line, as DOSBox's 4 KiB pieces are.
TEST(ResumePoint, ABoardHoldingItsLogHasEachPieceCountedOnce) {
  const std::string logon = "21:00 CALLER LOGGED ON AT 9600 BAUD FRI\r\n";
  std::string longStart;
  for (int n = 0; n < 60; ++n) longStart += "18:40 BULLETIN #3 READ\r\n";
  const struct {
    const char* what;
    std::string start;
    std::size_t cut;  // bytes of the piece's last log-on held back for the next piece
  } cases[] = {{"a short log, whole lines", "FIRST LINE\r\n", 0},
               {"a short log, cut inside a line", "FIRST LINE\r\n", 17},
               {"a long log, whole lines", longStart, 0},
               {"a long log, cut inside a line", longStart, 17}};
  constexpr int kPieces = 8;
  constexpr int kLogonsAPiece = 6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile("Tallyx.dat", recordWithTail());
    writeFile("ACTIVITY.LOG", c.start);
    Screen screen;
    NullDisplay display;
    testkit::FakeClock clock;
    Console console{screen, display, clock};
    std::vector<std::string> notices;
    const auto logons = [] {
      const std::string counted = readFile("Tallyx.dat");
      RecordBytes bytes{};
      std::copy_n(counted.begin(), kRecordSize, bytes.begin());
      return decode(bytes).TotalLogons;
    };
    const auto run = [&] {
      notices.clear();
      FaultyDisk disk;
      ASSERT_EQ(reporter::runReporter("ACTIVITY.LOG", console, disk, {reporter::Pacing::unpaced()},
                                      [&](const std::string& line) { notices.push_back(line); }),
                ExitStatus::Done);
      EXPECT_LE(notices.size(), 1u);
    };
    run();
    const std::int32_t before = logons();
    std::string board;  // what the board has written and not handed over yet
    for (int n = 0; n < kPieces * kLogonsAPiece; ++n) board += logon;
    std::uint64_t place = std::filesystem::file_size("ACTIVITY.LOG");  // where it opened
    for (int piece = 1; piece <= kPieces; ++piece) {
      const std::size_t length =
          piece == kPieces ? board.size() : kLogonsAPiece * logon.size() - c.cut;
      std::fstream log("ACTIVITY.LOG", std::ios::in | std::ios::out | std::ios::binary);
      log.seekp(static_cast<std::streamoff>(place));
      log.write(board.data(), static_cast<std::streamsize>(length));
      log.close();
      place += length;
      board.erase(0, length);
      run();
    }
    run();  // the board has closed the log: a run on a log at rest
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(logons() - before, kPieces * kLogonsAPiece);
  }
}

}  // namespace
}  // namespace tallyx::faults
