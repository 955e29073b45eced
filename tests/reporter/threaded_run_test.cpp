// A --no-pause run whose stretch is counted on several threads leaves the log, the record,
// the resume point and the final screen byte for byte as the run on one thread does, and
// the log, record and resume point of the paced run, which reads the log twice and counts
// line by line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/disk.h"
#include "common/program.h"
#include "common/screen.h"
#include "record/stats_record.h"
#include "reporter/run.h"
#include "tests/reporter/random_log.h"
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
};

Outcome runOn(const std::string& log, const StatsRecord& before, Pacing pacing) {
  TempDir dir;
  writeFile("ACTIVITY.LOG", log);
  const RecordBytes bytes = encode(before);
  writeFile("Tallyx.dat", std::string(bytes.begin(), bytes.end()));
  Screen screen;
  NullDisplay display;
  FakeClock clock;
  Console console{screen, display, clock};
  Outcome outcome;
  outcome.status = runReporter("ACTIVITY.LOG", console, systemDisk(), pacing);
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
    const std::size_t begin = front.size();
    const std::size_t stretch = 3 * kMiB + random() % (6 * kMiB);
    // The stretch runs on to behind the separator the run appends first.
    const std::size_t bodySize = stretch - kSeparator.size();
    std::vector<std::size_t> cuts;
    for (const std::size_t cut : cutsOf(begin, stretch, threads)) cuts.push_back(cut - begin);
    std::string body = test_logs::edgeLog(random, cuts, bodySize, /*withMarkers=*/false);
    if (marked) body[0] = '\n';  // the marker's line feed
    // The log's last line ended: the separator then lies on a line of its own.
    body.replace(body.size() - 2, 2, "\r\n");
    const std::string log = front + body;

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
    const Outcome paced = runOn(log, before, Pacing::paced());
    const Outcome one = runOn(log, before, Pacing::unpaced(1));
    const Outcome many = runOn(log, before, Pacing::unpaced(threads));
    const std::string what = std::to_string(threads) + " threads, " + std::to_string(stretch) +
                             " bytes" + (marked ? " behind a marker" : "");
    ASSERT_EQ(paced.status, ExitStatus::Done) << what;
    EXPECT_EQ(one.status, paced.status) << what;
    EXPECT_TRUE(one.log == paced.log) << what;
    EXPECT_EQ(one.record, paced.record) << what;
    EXPECT_EQ(one.resumePoint, paced.resumePoint) << what;
    EXPECT_EQ(many.status, one.status) << what;
    EXPECT_TRUE(many.log == one.log) << what;
    EXPECT_EQ(many.record, one.record) << what;
    EXPECT_EQ(many.resumePoint, one.resumePoint) << what;
    EXPECT_EQ(differences(many.screen, one.screen), "") << what;
    const RecordBytes unchanged = encode(before);
    EXPECT_NE(one.record, std::string(unchanged.begin(), unchanged.end())) << what;
  }
}

}  // namespace
}  // namespace tallyx::reporter
