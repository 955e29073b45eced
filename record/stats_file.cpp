#include "stats_file.h"

namespace tallyx {

StatsFile::StatsFile(Disk& disk) : file_(disk, kStatsFileName, File::Mode::ReadWrite) {}

StatsRecord StatsFile::read() {
  RecordBytes bytes{};
  file_.readAt(0, bytes.data(), bytes.size());
  return decode(bytes);
}

void StatsFile::write(const StatsRecord& record) {
  const RecordBytes bytes = encode(record);
  file_.writeAt(0, std::string_view(bytes.data(), bytes.size()));
  file_.sync();
}

void StatsFile::close() { file_.close(); }

}  // namespace tallyx
