// A --no-pause run whose stretch is counted on several threads leaves the log, the record,
// the resume point and the final screen byte for byte as the run on one thread does, and
// the log, record and resume point of the paced run, which reads the log twice and counts
// line by line; all three say the same of the speeds no row counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/program.h"
#include "console/screen.h"
#include "platform/disk.h"
#include "record/stats_record.h"
#include "reporter/run.h"
#include "tests/support/random_log.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace tallyx::reporter {
namespace {

using testkit::FakeClock;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

const std::string kSeparator = std::string(73, '=') + "\r\n";
constexpr std::size_t kMiB = 1 << 20;

struct Outcome {
  ExitStatus status;
  std::string log;
  std::string record;
  std::string resumePoint;
  std::vector<Cell> screen;
  std::vector<std::string> notices;
};

// The run over `log`; given `earlier`, a first run over that, then `log` appended: the run
// then starts at the resume point the first one left.
Outcome runOn(const std::string& log, const StatsRecord& before, CountSettings settings,
              const std::string& earlier = "") {
  TempDir dir;
  const RecordBytes bytes = encode(before);
  writeFile("Tallyx.dat", std::string(bytes.begin(), bytes.end()));
  Screen screen;
  NullDisplay display;
  FakeClock clock;
  Console console{screen, display, clock};
  if (earlier.empty()) {
    writeFile("ACTIVITY.LOG", log);
  } else {
    writeFile("ACTIVITY.LOG", earlier);
    EXPECT_EQ(
        runReporter("ACTIVITY.LOG", console, systemDisk(), CountSettings{Pacing::unpaced(), 1}),
        ExitStatus::Done);
    writeFile("ACTIVITY.LOG", readFile("ACTIVITY.LOG") + log);
  }
  Outcome outcome;
  outcome.status =
      runReporter("ACTIVITY.LOG", console, systemDisk(), settings,
                  [&outcome](const std::string& line) { outcome.notices.push_back(line); });
  outcome.log = readFile("ACTIVITY.LOG");
  outcome.record = readFile("Tallyx.dat");
  outcome.resumePoint = std::filesystem::exists("Tallyx.pos") ? readFile("Tallyx.pos") : "";
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int column = 1; column <= Screen::kColumns; ++column)
      outcome.screen.push_back(screen.cell(row, column));
  return outcome;
}

// The cells where two screens differ, as "row,column:ab" (a and b the characters).
std::string differences(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  std::string cells;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    cells += std::to_string(i / Screen::kColumns + 1) + "," +
             std::to_string(i % Screen::kColumns + 1) + ":" + static_cast<char>(a[i].ch) +
             static_cast<char>(b[i].ch) + " ";
  }
  return cells;
}

// Where a stretch of `size` bytes from `begin` is cut on `threads` threads: in equal parts of
// at least a MiB, at most four a thread (each cut then moves on to the next line start).
std::vector<std::size_t> cutsOf(std::size_t begin, std::size_t size, std::size_t threads) {
  const std::size_t chunks = std::clamp<std::size_t>(size / kMiB, 1, threads * 4);
  std::vector<std::size_t> cuts;
  for (std::size_t k = 1; k < chunks; ++k) cuts.push_back(begin + size * k / chunks);
  return cuts;
}

// The log's lines "LOGGED OFF NORMALLY", one in `every`, become lines of as many bytes that
// name a speed of no row (5 digits, none ending in 00 as every row's speed does), taken
// from `speeds` kinds: past the 12 a notice names where there are more.
void nameUnmatchedSpeeds(std::string& log, std::mt19937& random, std::size_t every,
                         std::size_t speeds) {
  const std::string off = "LOGGED OFF NORMALLY";
  for (std::size_t at = log.find(off); at != std::string::npos; at = log.find(off, at + 1)) {
    if (random() % every != 0) continue;
    std::size_t speed = 10001 + random() % speeds;
    if (speed % 100 == 0) ++speed;
    const std::string line =
        "CALL AT " + std::to_string(speed) + (random() % 2 ? " BAUD!" : " bps!!");
    log.replace(at, off.size(), line);
  }
}

// Random logs of 3 to 9 MiB, some with a marker early on (the stretch then begins behind
// it, at its line feed) and a record that is about to wrap, the upload, download and
// failure lines placed at every cut of the stretch, run on 1 thread and on 2, 3 and 16.
TEST(ThreadedRun, LeavesTheLogRecordAndScreenOfTheOneThreadRun) {
  std::mt19937 random(20);
  for (const std::size_t threads : {2U, 3U, 16U, 2U, 3U, 16U}) {
    const bool marked = random() % 2 == 0;
    const std::string front =
        marked ? "LOGGED ON LOCALLY\r\n+++++ Tallyx Finish Event Date: 03-12-1994 Time: 23:05\r"
               : "";
    const std::size_t begin = front.size() + (marked ? 21 : 0);
    const std::size_t stretch = 3 * kMiB + random() % (6 * kMiB);
    // The stretch runs on to behind the separator the run appends first.
    const std::size_t bodySize = stretch - kSeparator.size();
    std::vector<std::size_t> cuts;
    for (const std::size_t cut : cutsOf(begin, stretch, threads)) cuts.push_back(cut - begin);
    std::string body = test_logs::edgeLog(random, cuts, bodySize, /*withMarkers=*/false);
    if (marked) body[0] = '\n';  // the marker's line feed
    // The log's last line ended: the separator then lies on a line of its own.
    body.replace(body.size() - 2, 2, "\r\n");
    nameUnmatchedSpeeds(body, random, 1 + random() % 200, threads == 16 ? 5 : 400);
    // A speed in front of the marker was an earlier run's to say.
    const std::string log = (marked ? "CALL AT 77777 BAUD!\r\n" : "") + front + body;

    StatsRecord before;
    before.UploadsTotal = 2147483647;
    before.ZmodemUp = 12;
    before.OtherUp = 40;
    before.DownloadsTotal = -2147483647 - 1;
    before.OtherDown = 3;
    before.TotalLogons = 7;
    // The paced run counts line by line after a first pass of its own: the log, record and
    // resume point the one-thread run, which counts in its first pass, must leave too. (Its
    // screen is the paced run's own: each line's group drawn as that line left it.)
    const Outcome paced = runOn(log, before, CountSettings{});
    const Outcome one = runOn(log, before, CountSettings{Pacing::unpaced(), 1});
    const Outcome many = runOn(log, before, CountSettings{Pacing::unpaced(), threads});
    const std::string what = std::to_string(threads) + " threads, " + std::to_string(stretch) +
                             " bytes" + (marked ? " behind a marker" : "");
    ASSERT_EQ(paced.status, ExitStatus::Done) << what;
    EXPECT_EQ(one.status, paced.status) << what;
    EXPECT_TRUE(one.log == paced.log) << what;
    EXPECT_EQ(one.record, paced.record) << what;
    EXPECT_EQ(one.resumePoint, paced.resumePoint) << what;
    EXPECT_EQ(one.notices, paced.notices) << what;
    EXPECT_EQ(many.status, one.status) << what;
    EXPECT_TRUE(many.log == one.log) << what;
    EXPECT_EQ(many.record, one.record) << what;
    EXPECT_EQ(many.resumePoint, one.resumePoint) << what;
    EXPECT_EQ(differences(many.screen, one.screen), "") << what;
    EXPECT_EQ(many.notices, one.notices) << what;
    ASSERT_EQ(many.notices.size(), 1u) << what;
    EXPECT_EQ(many.notices[0].find("77777"), std::string::npos) << what;
    const RecordBytes unchanged = encode(before);
    EXPECT_NE(one.record, std::string(unchanged.begin(), unchanged.end())) << what;
  }
}

// A run from the resume point an earlier run left counts its stretch on the threads, with no
// first pass of its own to count: the same record and notices as on one thread and paced.
TEST(ThreadedRun, FromAResumePointSaysWhatTheOneThreadRunSays) {
  std::mt19937 random(2020);
  const std::string earlier = "CALL AT 55555 BAUD!\r\nLOGGED ON LOCALLY\r\n";
  for (const std::size_t speeds : {3U, 40U, 4000U}) {
    std::string body = test_logs::edgeLog(random, {}, 4 * kMiB, /*withMarkers=*/false);
    body.replace(body.size() - 2, 2, "\r\n");
    nameUnmatchedSpeeds(body, random, 1 + random() % 3, speeds);
    const StatsRecord before;
    const Outcome paced = runOn(body, before, CountSettings{}, earlier);
    const Outcome one = runOn(body, before, CountSettings{Pacing::unpaced(), 1}, earlier);
    const Outcome many = runOn(body, before, CountSettings{Pacing::unpaced(), 7}, earlier);
    const std::string what = std::to_string(speeds) + " speeds";
    ASSERT_EQ(paced.status, ExitStatus::Done) << what;
    EXPECT_EQ(one.record, paced.record) << what;
    EXPECT_EQ(many.record, one.record) << what;
    EXPECT_EQ(one.notices, paced.notices) << what;
    EXPECT_EQ(many.notices, one.notices) << what;
    ASSERT_EQ(many.notices.size(), 1u) << what;
    EXPECT_EQ(many.notices[0].find("55555"), std::string::npos) << what;
    EXPECT_EQ(many.notices[0].find(" and more") != std::string::npos, speeds > 12) << what;
  }
}

}  // namespace
}  // namespace tallyx::reporter
