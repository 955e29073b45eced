#include "counting/parallel_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "counting/line_counter.h"
#include "counting/log_reader.h"
#include "counting/resume_marker.h"
#include "tests/support/allocation_count.h"
#include "tests/support/random_log.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::FaultyDisk;
using testkit::TempDir;
using testkit::writeFile;
using test_logs::edgeLog;

struct Reference {
  StatsRecord record;
  std::int64_t lines = 0;
  std::string lastLineStart;
  bool logonSeen = false;
  bool eventSeen = false;
  std::uint64_t end = 0;
  bool afterCarriageReturn = false;
};

// The stretch counted line after line, as the one-core run counts it.
Reference countOneByOne(File& log, const LogStretch& stretch, StatsRecord record) {
  LogReader reader(log);
  reader.startAt(stretch.begin, stretch.afterCarriageReturn);
  reader.stopAt(stretch.end);
  reader.holdUnendedLine(stretch.holdUnendedLine);
  const LineClassifier classifier;
  LineCounter counter(classifier, 79);
  Reference reference;
  counter.countLines(reader, record, [&](LineKind kind, std::string_view lineStart) {
    ++reference.lines;
    reference.lastLineStart.assign(lineStart);
    (kind == LineKind::Logon ? reference.logonSeen : reference.eventSeen) = true;
  });
  reference.record = record;
  reference.end = reader.offset();
  reference.afterCarriageReturn = reader.afterCarriageReturn();
  return reference;
}

// A record as a run finds it: counters anywhere, some about to wrap.
StatsRecord startingRecord(std::mt19937& random) {
  StatsRecord record;
  record.UploadsTotal = std::numeric_limits<Counter>::max() - static_cast<Counter>(random() % 3);
  record.ZmodemUp = static_cast<Counter>(random() % 1000);
  record.OtherUp = 17;
  record.DownloadsTotal = std::numeric_limits<Counter>::min() + static_cast<Counter>(random() % 3);
  record.XmodemDown = -5;
  record.OtherDown = 99;
  record.TotalLogons = -1;
  record.LogonsLocal = std::numeric_limits<Counter>::max();
  record.DoorUses[4] = 123;
  return record;
}

void expectSameCount(const StretchCount& counted, const StatsRecord& before,
                     const Reference& reference) {
  StatsRecord after = before;
  counted.delta.addTo(after);
  EXPECT_EQ(after, reference.record);
  EXPECT_EQ(counted.lines, reference.lines);
  EXPECT_EQ(counted.lastLineStart, reference.lastLineStart);
  EXPECT_EQ(counted.logonSeen, reference.logonSeen);
  EXPECT_EQ(counted.eventSeen, reference.eventSeen);
  EXPECT_EQ(counted.end, reference.end);
  EXPECT_EQ(counted.endsAfterCarriageReturn, reference.afterCarriageReturn);
}

// Random logs cut at every kind of place of the lines that matter, counted on 1, 2, 3 and many
// threads, give the record, the line count and the last line of counting them one by one;
// and so for a stretch inside the log, one whose line feed lies in front of it, and one whose
// last line is held back.
TEST(ParallelCount, GivesTheRecordOfCountingLineByLine) {
  TempDir dir;
  const LineClassifier classifier;
  std::mt19937 random(1994);
  int wrapped = 0;
  for (const std::size_t threads : {1u, 2u, 3u, 16u}) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", round " + std::to_string(round));
      const std::size_t chunks = threads * kChunksPerThread;
      const std::string body = edgeLog(random, chunks, 2000 + random() % 3000);
      const bool inside = round % 2 == 1;
      const std::string before = inside ? std::string("BEFORE THE STRETCH: UPLOADED\r") : "";
      const std::string behind = inside ? std::string("\nBEHIND IT: LOGGED ON LOCALLY\r\n") : "";
      writeFile("LOG", before + body + behind);
      LogStretch stretch;
      stretch.begin = before.size();
      stretch.end = before.size() + body.size();
      stretch.afterCarriageReturn = inside;
      stretch.holdUnendedLine = round % 3 == 2;

      File log(systemDisk(), "LOG", File::Mode::Read);
      const StatsRecord start = startingRecord(random);
      const Reference reference = countOneByOne(log, stretch, start);
      std::atomic<std::int64_t> progress{0};
      const StretchCount counted =
          countStretch(log, stretch, threads, classifier, 79, progress, {}, 1);
      expectSameCount(counted, start, reference);
      EXPECT_EQ(progress.load(), reference.lines);
      if (reference.record.UploadsTotal < 0) ++wrapped;
    }
  }
  EXPECT_GT(wrapped, 0);  // some totals went past the largest counter
}

// Counting a whole log from its start, starting again at each marker line, gives what the
// first pass's search for the last marker and the count behind it give: where the marker
// lies, the lines in front of it, and the count behind it. The finish markers among the lines
// and a few other marker lines fall anywhere, at the cuts too; some logs hold none.
TEST(ParallelCount, StartingAgainAtMarkersGivesTheSearchAndTheCountBehindIt) {
  TempDir dir;
  const LineClassifier classifier;
  std::mt19937 random(2020);
  int marked = 0;
  for (const std::size_t threads : {1u, 2u, 3u, 16u}) {
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", round " + std::to_string(round));
      std::string log = edgeLog(random, threads * kChunksPerThread, 2000 + random() % 3000);
      if (round % 4 <= 1) {
        // No finish marker: the whole log is counted, or behind the two put in below.
        for (std::size_t at = log.find("+++++"); at != std::string::npos; at = log.find("+++++"))
          log[at] = '-';
      }
      if (round % 4 == 1) {
        log.insert(log.size() / 3, "\r+++++ Tallyx, any line that begins so\r\n");
        // The last one longer than the reader's buffer, read in pieces.
        log.insert(log.size() * 2 / 3, "\r+++++ Tallyx" + std::string(70000, 'z') + "\r");
      }
      const bool hold = round % 2 == 1;
      writeFile("LOG", log);
      File file(systemDisk(), "LOG", File::Mode::Read);
      const CountStart search = findCountStart(
          file, {}, true, [](std::int64_t) {}, log.size());
      LogStretch behind;
      behind.begin = search.resume.offset;
      behind.end = log.size();
      behind.afterCarriageReturn = search.resume.offset > 0;
      behind.holdUnendedLine = hold;
      const StatsRecord start = startingRecord(random);
      const Reference reference = countOneByOne(file, behind, start);

      LogStretch whole{0, log.size(), false, hold, /*restartsAtMarkers=*/true};
      std::atomic<std::int64_t> progress{0};
      const StretchCount counted =
          countStretch(file, whole, threads, classifier, 79, progress, {}, 1);
      expectSameCount(counted, start, reference);
      EXPECT_EQ(counted.linesInFront, search.lastMarkerLine);
      if (search.lastMarkerLine > 0) {
        ++marked;
        ASSERT_TRUE(counted.behindLastMarker.has_value());
        EXPECT_EQ(*counted.behindLastMarker, search.resume.offset);
      } else {
        EXPECT_FALSE(counted.behindLastMarker.has_value());
      }
      const bool unended = counted.end < log.size();
      EXPECT_EQ(counted.linesInFront + counted.lines + (unended ? 1 : 0), search.totalLines);
    }
  }
  EXPECT_GT(marked, 8);
}

// Stretches that cut no line or hardly any: none at all, one without any carriage return,
// bare line ends, and a last line feed that lies behind the stretch.
TEST(ParallelCount, StretchesWithFewLineEnds) {
  TempDir dir;
  const LineClassifier classifier;
  struct Case {
    const char* name;
    std::string bytes;
    bool hold;
  };
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"no line end", std::string(300000, 'z') + "UPLOADED BY KERMIT", false},
      {"no line end, held", std::string(300000, 'z') + "UPLOADED BY KERMIT", true},
      {"bare carriage returns", std::string(5000, '\r'), false},
      {"line feeds after each", std::string(5000, '\n') + "\r\n\r\n\n\r", false},
      {"ends on its carriage return", "UPLOADED X\r\nDOWNLOADED Y VIA ZMODEM\r", true},
  };
  for (const Case& c : cases) {
    for (const std::size_t threads : {1u, 2u, 7u}) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      writeFile("LOG", c.bytes + "\nBEHIND");
      File log(systemDisk(), "LOG", File::Mode::Read);
      LogStretch stretch;
      stretch.end = c.bytes.size();
      stretch.holdUnendedLine = c.hold;
      const Reference reference = countOneByOne(log, stretch, StatsRecord{});
      std::atomic<std::int64_t> progress{0};
      expectSameCount(countStretch(log, stretch, threads, classifier, 79, progress, {}, 1),
                      StatsRecord{}, reference);
    }
  }
}

// With something to do meanwhile, the calling thread does it at least once and until every line
// is counted, the count as ever: what it sees of the progress only grows, up to the lines of
// the stretch.
TEST(ParallelCount, TheCallingThreadMayWatchTheProgress) {
  TempDir dir;
  const LineClassifier classifier;
  std::mt19937 random(16);
  const std::string body = edgeLog(random, 8, 40000);
  writeFile("LOG", body);
  File log(systemDisk(), "LOG", File::Mode::Read);
  LogStretch stretch;
  stretch.end = body.size();
  const Reference reference = countOneByOne(log, stretch, StatsRecord{});
  for (const std::size_t threads : {1u, 2u}) {
    std::atomic<std::int64_t> progress{0};
    std::vector<std::int64_t> seen;
    const StretchCount counted = countStretch(
        log, stretch, threads, classifier, 79, progress,
        [&] {
          seen.push_back(progress.load());
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        1);
    expectSameCount(counted, StatsRecord{}, reference);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), reference.lines);
    EXPECT_EQ(progress.load(), reference.lines);
  }
}

// The watching thread waits on the count itself: it looks at the progress once at the start,
// then at most once every kWatchEvery, and is let go as soon as the last counting thread is
// done rather than after a wait of its own. A count of a few lines therefore ends within one
// interval (the best of a few tries, on a busy machine), whatever the number of threads; a
// stretch of one chunk starts no thread and is never watched.
TEST(ParallelCount, TheWatchingThreadIsLetGoWhenTheCountEnds) {
  TempDir dir;
  const LineClassifier classifier;
  const std::string body =
      "09:01 TOM BAKER LOGGED ON AT 2400 BAUD  SUN,\r\n09:02 BULLETIN #7 READ\r\n"
      "09:03 TOM BAKER LOGGED OFF NORMALLY\r\n";
  writeFile("LOG", body);
  File log(systemDisk(), "LOG", File::Mode::Read);
  LogStretch stretch;
  stretch.end = body.size();
  using Clock = std::chrono::steady_clock;
  for (const std::size_t threads : {1u, 2u, 4u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    Clock::duration fastest = Clock::duration::max();
    for (int attempt = 0; attempt < 5; ++attempt) {
      std::atomic<std::int64_t> progress{0};
      std::int64_t looks = 0;
      const Clock::time_point start = Clock::now();
      const StretchCount counted = countStretch(
          log, stretch, threads, classifier, 79, progress, [&] { ++looks; }, 1);
      const Clock::duration took = Clock::now() - start;
      EXPECT_EQ(counted.lines, 3);
      EXPECT_GE(looks, 1);
      EXPECT_LE(looks, 1 + took / kWatchEvery);
      fastest = std::min(fastest, took);
    }
    EXPECT_LT(fastest, kWatchEvery);
  }
  // Cut in chunks of the real size, the stretch is one chunk: this thread counts it alone.
  std::atomic<std::int64_t> progress{0};
  std::int64_t looks = 0;
  EXPECT_EQ(countStretch(log, stretch, 4, classifier, 79, progress, [&] { ++looks; }).lines, 3);
  EXPECT_EQ(looks, 0);
}

// The delta of two stretches one after the other is that of the whole: an upload line in the
// second sets OtherUp from the first's totals, a failure line alone leaves it.
TEST(ParallelCount, DeltasAddUpInTheOrderOfTheLog) {
  const LineClassifier classifier;
  auto deltaOf = [&classifier](const std::vector<std::string>& lines) {
    RecordDelta delta;
    for (const std::string& line : lines) {
      RecordDelta one;
      classifier.countLine(line, one.steps);
      one.setsOtherUp = line.starts_with("UPLOADED");
      one.setsOtherDown = line.starts_with("DOWNLOADED");
      delta.append(one);
    }
    return delta;
  };
  StatsRecord record;
  record.UploadsTotal = 10;
  record.ZmodemUp = 4;
  record.OtherUp = 1;  // as a sysop's reset may leave it: not what the totals say
  deltaOf({"UPLOAD FAILURE", "UPLOAD FAILURE"}).addTo(record);
  EXPECT_EQ(record.UploadsTotal, 8);
  EXPECT_EQ(record.OtherUp, 1);
  RecordDelta both = deltaOf({"UPLOADED BY ZMODEM", "UPLOAD FAILURE"});
  both.append(deltaOf({"UPLOADED BY HS/LINK", "UPLOAD FAILURE", "DOWNLOADED BY KERMIT"}));
  both.addTo(record);
  // 8 + 2 - 2 uploads; at the last upload line 9, of them 4 + 1 by Zmodem: 4 by others.
  EXPECT_EQ(record.UploadsTotal, 8);
  EXPECT_EQ(record.ZmodemUp, 5);
  EXPECT_EQ(record.OtherUp, 4);
  EXPECT_EQ(record.DownloadsTotal, 1);
  EXPECT_EQ(record.KermitDown, 1);
  EXPECT_EQ(record.OtherDown, 0);
}

// However many lines, the count takes the same memory: its threads' and chunks', none a line.
TEST(ParallelCount, AllocatesNothingALine) {
  if (!allocationsCounted())
    GTEST_SKIP() << "this build cannot count allocations (ThreadSanitizer)";
  TempDir dir;
  const LineClassifier classifier;
  auto allocationsFor = [&classifier](int copies) {
    std::string bytes;
    for (int n = 0; n < copies; ++n) {
      bytes += "UPLOADED X.ZIP USING ZMODEM\r\n18:12 LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r";
      bytes += finishMarkerLine("03-12-1994", "23:05:41") + "\r\n";
    }
    writeFile("LOG", bytes);
    File log(systemDisk(), "LOG", File::Mode::Read);
    LogStretch stretch;
    stretch.end = bytes.size();
    std::atomic<std::int64_t> progress{0};
    const std::size_t before = allocationsSoFar();
    const StretchCount counted =
        countStretch(log, stretch, 4, classifier, 79, progress, {}, 1 << 16);
    const std::size_t allocations = allocationsSoFar() - before;
    EXPECT_EQ(counted.lines, 3 * copies);
    return allocations;
  };
  EXPECT_EQ(allocationsFor(100000), allocationsFor(200000));
}

// A read that fails on any thread ends the count with that failure, once every thread has
// stopped; reads cut short by the disk change nothing.
TEST(ParallelCount, AFailedReadIsTheCountsFailure) {
  TempDir dir;
  const LineClassifier classifier;
  std::mt19937 random(7);
  const std::string body = edgeLog(random, 12, 3000);
  writeFile("LOG", body);
  LogStretch stretch;
  stretch.end = body.size();
  {
    FaultyDisk disk;
    disk.readLimit = 777;
    File log(disk, "LOG", File::Mode::Read);
    const Reference reference = countOneByOne(log, stretch, StatsRecord{});
    std::atomic<std::int64_t> progress{0};
    expectSameCount(countStretch(log, stretch, 3, classifier, 79, progress, {}, 1), StatsRecord{},
                    reference);
  }
  int reads = 0;  // those of one whole count
  {
    FaultyDisk disk;
    File log(disk, "LOG", File::Mode::Read);
    const int before = disk.operations();
    std::atomic<std::int64_t> progress{0};
    countStretch(log, stretch, 3, classifier, 79, progress, {}, 1);
    reads = disk.operations() - before;
  }
  ASSERT_GT(reads, 12);  // the cuts looked at, then each chunk read
  for (const int failing : {1, reads / 2, reads}) {
    FaultyDisk disk;
    File log(disk, "LOG", File::Mode::Read);
    disk.failAt(disk.operations() + failing, EIO);
    std::atomic<std::int64_t> progress{0};
    try {
      countStretch(log, stretch, 3, classifier, 79, progress, {}, 1);
      ADD_FAILURE() << "read " << failing << " failed unnoticed";
    } catch (const FileError& error) {
      EXPECT_EQ(error.operation(), FileOperation::Read);
      EXPECT_EQ(error.code(), EIO);
    }
  }
}

}  // namespace
}  // namespace tallyx
