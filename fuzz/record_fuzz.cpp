// Arbitrary 3057 bytes as Tallyx.dat: the record must come out of decode and encode byte
// for byte as it went in, and a whole bulletin must be rendered from it in both modes (any
// HighestBulletin, HighestDoor, dates, counters and names) under any date of the clock.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/clock.h"
#include "creator/period.h"
#include "creator/rendering.h"
#include "creator/report_sequence.h"
#include "record/stats_record.h"

using namespace tallyx;
using namespace tallyx::creator;

namespace {

class FixedClock : public Clock {
 public:
  FixedClock(std::string date, std::string time) : date_(std::move(date)), time_(std::move(time)) {}
  std::string dateText() override { return date_; }
  std::string timeText() override { return time_; }
  std::int64_t ticks() override { return tick_; }
  void waitForTickAfter(std::int64_t) override { ++tick_; }

 private:
  std::string date_;
  std::string time_;
  std::int64_t tick_ = 0;
};

class CountingSink : public LineSink {
 public:
  std::size_t bytes = 0;
  void writeLine(std::string_view text) override { bytes += text.size(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecordBytes bytes{};
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  const StatsRecord record = decode(bytes);
  if (encode(record) != bytes) std::abort();

  // The clock's date from the bytes behind the record, so dates before and after the
  // periods' stamps (and nonsense ones) are tried too.
  std::string date = "12-22-2026";
  if (size >= bytes.size() + date.size()) date.assign(reinterpret_cast<const char*>(data) + bytes.size(), date.size());
  FixedClock clock(date, "21:05:09");
  const DayCounts days = dayCounts(record, clock.dateText());
  for (const RenderMode mode : {RenderMode::Ansi, RenderMode::Ascii}) {
    CountingSink sink;
    BulletinWriter writer(mode, sink, clock);
    writeBulletin(record, days, writer);
    if (sink.bytes == 0) std::abort();
  }
  return 0;
}
