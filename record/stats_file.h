#pragma once
// Tallyx.dat: a file of 3057-byte records of which only record 1 is used. It lies in the
// current directory of whichever program runs; a missing file is created empty.

#include <memory>

#include "disk.h"
#include "file.h"
#include "stats_record.h"

namespace tallyx {

inline constexpr const char* kStatsFileName = "Tallyx.dat";

class StatsFile {
 public:
  // Opens Tallyx.dat (found in any case, created empty when missing) for reading and writing.
  explicit StatsFile(Disk& disk);

  // Record 1; a file shorter than a record reads as its bytes followed by zero bytes.
  StatsRecord read();
  // All 3057 bytes at position 0, flushed to the disk before this returns. Bytes after the
  // record are left as they are.
  void write(const StatsRecord& record);
  void close();

 private:
  File file_;
};

}  // namespace tallyx
