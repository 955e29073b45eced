// Arbitrary 3057 bytes as Tallyx.dat: the record must come out of decode and encode byte
// for byte as it went in, and a whole bulletin must be rendered from it in both modes (any
// HighestBulletin, HighestDoor, dates, counters and names) under any date of the clock.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "creator/period.h"
#include "creator/rendering.h"
#include "creator/report_sequence.h"
#include "platform/clock.h"
#include "record/stats_record.h"
#include "tests/support/fake_clock.h"

using namespace tallyx;
using namespace tallyx::creator;

namespace {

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
  testkit::FakeClock clock;
  clock.date = date;
  const DayCounts days = dayCounts(record, clock.dateText());
  for (const RenderMode mode : {RenderMode::Ansi, RenderMode::Ascii}) {
    CountingSink sink;
    BulletinWriter writer(mode, sink, clock);
    writeBulletin(record, days, writer);
    if (sink.bytes == 0) std::abort();
  }
  return 0;
}
