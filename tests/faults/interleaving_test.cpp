// TALLYX beside a board that writes at any moment of the run: before each disk operation of
// a run in turn, the board appends a whole line, the first half of one or its second half,
// or the log is cut back and written anew (logrotate's copytruncate); the run is also stopped
// there, or not; then a clean run. Every log-on the board wrote whole, and is still in the
// log when a run reads it, is counted once; none is counted twice; every run ends within a
// bound.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "reporter/run.h"
#include "store/journal.h"
#include "tests/faults/fault_injection.h"

namespace tallyx::faults {
namespace {

using testkit::Stopped;

// A log-on at hour `hour`, from which only the hour's counter tells it apart.
std::string logon(int hour) {
  char line[80];
  std::snprintf(line, sizeof line, "%02d:30 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n",
                hour);
  return line;
}

constexpr int kBoardHour = 20;  // the board's line written during the run
const std::string kBoardLine = logon(kBoardHour);
// Cut where the hour and the speed fall on either side.
const std::string kFirstHalf = kBoardLine.substr(0, 16);
const std::string kSecondHalf = kBoardLine.substr(16);
constexpr int kLogonsBefore = 5;  // hours 1 to 5, in the log before the run

enum class Move { WholeLine, FirstHalf, SecondHalf, CopyTruncate };

void append(const std::string& bytes) {
  std::ofstream("ACTIVITY.LOG", std::ios::binary | std::ios::app) << bytes;
}

std::string logBefore(Move move) {
  std::string log;
  for (int hour = 1; hour <= kLogonsBefore; ++hour) log += logon(hour);
  return move == Move::SecondHalf ? log + kFirstHalf : log;
}

void boardMoves(Move move) {
  switch (move) {
    case Move::WholeLine:
      append(kBoardLine);
      break;
    case Move::FirstHalf:
      append(kFirstHalf);
      break;
    case Move::SecondHalf:
      append(kSecondHalf);
      break;
    case Move::CopyTruncate:
      std::filesystem::copy_file("ACTIVITY.LOG", "ACTIVITY.1",
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::resize_file("ACTIVITY.LOG", 0);
      append(kBoardLine);
      break;
  }
}

struct RunOf {
  ExitStatus status{-1};
  int operations = 0;
  std::int64_t waits = 0;
};

RunOf runBeside(FaultyDisk& disk) {
  Screen screen;
  NullDisplay display;
  testkit::FakeClock clock;
  Console console{screen, display, clock};
  RunOf run;
  try {
    run.status = reporter::runReporter("ACTIVITY.LOG", console, disk);
  } catch (const Stopped&) {
  }
  run.operations = disk.operations();
  run.waits = clock.waits;
  return run;
}

StatsRecord recordNow() {
  RecordBytes bytes{};
  const std::string file = readFile("Tallyx.dat");
  std::copy_n(file.begin(), std::min(file.size(), kRecordSize), bytes.begin());
  return decode(bytes);
}

std::int64_t linesOf(const std::string& path) {
  const std::string text = readFile(path);
  return std::count(text.begin(), text.end(), '\r');
}

TEST(Interleaving, EveryLogOnOnceWhateverTheBoardWritesWhenever) {
  std::vector<std::string> operations;
  int cleanOperations = 0;
  {
    TempDir dir;
    writeFile("ACTIVITY.LOG", logBefore(Move::WholeLine));
    FaultyDisk disk;
    cleanOperations = runBeside(disk).operations;
    operations = disk.history();
  }
  int tried = 0;
  for (const Move move : {Move::WholeLine, Move::FirstHalf, Move::SecondHalf, Move::CopyTruncate}) {
    for (std::size_t n = 1; n <= operations.size(); ++n) {
      for (const bool stopped : {false, true}) {
        SCOPED_TRACE("board move " + std::to_string(static_cast<int>(move)) + " before operation " +
                     std::to_string(n) + " (" + operations[n - 1] + ")" +
                     (stopped ? ", stopped there" : ""));
        ++tried;
        TempDir dir;
        writeFile("ACTIVITY.LOG", logBefore(move));
        FaultyDisk disk;
        disk.beforeOperation(static_cast<int>(n), [move] { boardMoves(move); });
        if (stopped) disk.stopAt(static_cast<int>(n));
        const RunOf disturbed = runBeside(disk);
        if (move == Move::FirstHalf) append(kSecondHalf);  // the board ends its line
        FaultyDisk cleanDisk;
        const RunOf clean = runBeside(cleanDisk);
        ASSERT_EQ(clean.status, ExitStatus::Done);
        ASSERT_FALSE(std::filesystem::exists(kJournalName));

        // Within the bound: the disk operations of a run on a log at rest, plus a fixed number
        // (a stopped run to finish, a marker tried again); the pauses of the lines there are
        // (two ticks each), the first pass's second and the waits for a line's end. A stopped
        // run whose log was copied and cut is finished in the copy, before the log is counted:
        // two runs' operations.
        const int runs = move == Move::CopyTruncate && stopped ? 2 : 1;
        for (const RunOf& run : {disturbed, clean}) {
          EXPECT_LE(run.operations, runs * cleanOperations + 40);
          EXPECT_LE(run.waits, 18 + 2 * (linesOf("ACTIVITY.LOG") + 1) + 4 * 10 * 2);
        }

        // The copy that logrotate left is counted too, as the sysop's next step: what the cut
        // took away is counted there, and what the run counted before the cut is not again.
        if (move == Move::CopyTruncate && std::filesystem::exists("ACTIVITY.1")) {
          FaultyDisk copyDisk;
          Screen screen;
          NullDisplay display;
          testkit::FakeClock clock;
          Console console{screen, display, clock};
          ASSERT_EQ(reporter::runReporter("ACTIVITY.1", console, copyDisk), ExitStatus::Done);
        }
        const StatsRecord r = recordNow();
        for (int hour = 1; hour <= kLogonsBefore; ++hour) {
          if (move == Move::CopyTruncate && !std::filesystem::exists("ACTIVITY.1")) {
            EXPECT_LE(r.CallsByHour[static_cast<std::size_t>(hour)], 1) << "hour " << hour;
          } else {
            EXPECT_EQ(r.CallsByHour[static_cast<std::size_t>(hour)], 1) << "hour " << hour;
          }
        }
        const int boardLine = r.CallsByHour[kBoardHour];
        if (move == Move::WholeLine || move == Move::CopyTruncate) {
          EXPECT_EQ(boardLine, 1) << "the board's line";
        } else {
          EXPECT_LE(boardLine, 1) << "the board's line, written in two pieces";
        }
        EXPECT_LE(r.TotalLogons, kLogonsBefore + 1);
      }
    }
  }
  EXPECT_GT(tried, 400);
}

// A board that writes a line in two pieces, the first before one disk operation of the run
// and the rest before a later one, may have a block of the run's (its first separator, its
// finish marker) land between them: the line is counted once all the same, whole, at its own
// hour, whether the rest comes before the run counts that stretch or only after the run.
TEST(Interleaving, ALineWrittenInTwoPiecesIsCountedOnceAtItsHour) {
  std::vector<std::string> operations;
  {
    TempDir dir;
    writeFile("ACTIVITY.LOG", logBefore(Move::WholeLine));
    FaultyDisk disk;
    runBeside(disk);
    operations = disk.history();
  }
  for (const int gap : {1, 2, 5}) {
    for (std::size_t n = 1; n <= operations.size(); ++n) {
      SCOPED_TRACE("the first piece before operation " + std::to_string(n) + " (" +
                   operations[n - 1] + "), the rest " + std::to_string(gap) + " later");
      TempDir dir;
      writeFile("ACTIVITY.LOG", logBefore(Move::WholeLine));
      FaultyDisk disk;
      bool ended = false;
      disk.beforeOperation(static_cast<int>(n), [&] {
        append(kFirstHalf);
        disk.beforeOperation(disk.operations() + 1 + gap, [&] {
          append(kSecondHalf);
          ended = true;
        });
      });
      ASSERT_EQ(runBeside(disk).status, ExitStatus::Done);
      if (!ended) append(kSecondHalf);  // the board ends its line after the run
      FaultyDisk cleanDisk;
      ASSERT_EQ(runBeside(cleanDisk).status, ExitStatus::Done);
      const StatsRecord r = recordNow();
      for (int hour = 1; hour <= kLogonsBefore; ++hour)
        EXPECT_EQ(r.CallsByHour[static_cast<std::size_t>(hour)], 1) << "hour " << hour;
      EXPECT_EQ(r.CallsByHour[kBoardHour], 1) << "the board's line";
      EXPECT_EQ(r.TotalLogons, kLogonsBefore + 1);
    }
  }
}

// A board faster than the run, writing a line before every other disk operation from any
// operation of the run on, does not keep the run going: the run ends while the board still
// writes, saves the record once (with a journal), or after at most three looks and once more
// for the lines in front of the marker (in a directory that takes no new file, without one),
// and every line is counted once.
TEST(Interleaving, AFasterBoardDoesNotKeepTheRunGoing) {
  // More lines than any run has operations: the board outlasts every run.
  constexpr int kBoardLines = 1000;
  for (const bool journals : {true, false}) {
    SCOPED_TRACE(journals ? "with a journal" : "in a directory that takes no new file");
    const auto directory = [journals](FaultyDisk& disk) {
      if (!journals) disk.failWhen("open Tallyx.jnl", EACCES);
    };
    std::vector<std::string> operations;
    {
      TempDir dir;
      writeFile("ACTIVITY.LOG", logBefore(Move::WholeLine));
      FaultyDisk disk;
      directory(disk);
      runBeside(disk);
      operations = disk.history();
    }
    const auto saves = [](const std::vector<std::string>& history) {
      return std::count_if(history.begin(), history.end(), [](const std::string& operation) {
        return operation.starts_with("rename Tallyx.dat.");
      });
    };
    EXPECT_EQ(saves(operations), 1);  // a log at rest: one save
    for (std::size_t n = 1; n <= operations.size(); ++n) {
      SCOPED_TRACE("the board writes from operation " + std::to_string(n) + " (" +
                   operations[n - 1] + ") on");
      TempDir dir;
      writeFile("ACTIVITY.LOG", logBefore(Move::WholeLine));
      FaultyDisk disk;
      directory(disk);
      int written = 0;
      std::function<void()> board = [&] {
        boardMoves(Move::WholeLine);
        if (++written < kBoardLines) disk.beforeOperation(disk.operations() + 2, board);
      };
      disk.beforeOperation(static_cast<int>(n), board);
      const RunOf run = runBeside(disk);
      ASSERT_EQ(run.status, ExitStatus::Done);
      EXPECT_LT(written, kBoardLines);
      EXPECT_LE(saves(disk.history()), journals ? 1 : 4);
      FaultyDisk cleanDisk;
      ASSERT_EQ(runBeside(cleanDisk).status, ExitStatus::Done);
      const StatsRecord r = recordNow();
      for (int hour = 1; hour <= kLogonsBefore; ++hour)
        EXPECT_EQ(r.CallsByHour[static_cast<std::size_t>(hour)], 1) << "hour " << hour;
      EXPECT_EQ(r.CallsByHour[kBoardHour], written) << "the board's lines";
    }
  }
}

}  // namespace
}  // namespace tallyx::faults
