// What another user who may read a board's log can make of the programs' own files: a
// journal or a resume point that names that log by its bytes, with a checksum anyone can
// compute. For the tests of runs among other users' files.
//   own_file_forger journal LOG TOTAL_LOGONS   a journal of a stopped run that covers the whole
//                                              log, with a record of TOTAL_LOGONS log-ons
//   own_file_forger resume LOG OFFSET          a resume point whose marker lay at OFFSET, and
//                                              that the board has written over since
// The file goes to standard output.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/disk.h"
#include "platform/file.h"
#include "record/stats_record.h"
#include "store/journal.h"
#include "store/log_bytes.h"
#include "store/resume_file.h"

using namespace tallyx;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: own_file_forger journal LOG TOTAL_LOGONS | resume LOG OFFSET\n";
    return 2;
  }
  const std::string kind = argv[1];
  File log(systemDisk(), argv[2], File::Mode::Read);
  const auto size = static_cast<std::uint64_t>(log.identity().st_size);
  const auto number = std::strtoull(argv[3], nullptr, 10);
  std::string bytes;
  if (kind == "journal") {
    StatsRecord record;
    record.TotalLogons = static_cast<Counter>(number);
    // The run it claims to be stopped after its count appended its separator behind the log.
    const Journal journal{argv[2],
                          headOf(log, size),
                          tailBefore(log, size),
                          headOf(log, size),
                          tailBefore(log, size),
                          0,
                          0,
                          encode(record)};
    bytes = encodeJournal(journal);
  } else if (kind == "resume") {
    LogResumePoint point;
    point.head = headOf(log, size);
    point.before = tailBefore(log, number);
    point.between = bytesOf(log, number, 0);
    point.marker = {number, 131, 0};  // bytes the log no longer holds there
    std::string front(static_cast<std::size_t>(number), '\0');
    front.resize(log.readAt(0, front.data(), front.size()));
    point.markerLine = static_cast<std::int64_t>(std::count(front.begin(), front.end(), '\r')) + 1;
    bytes = encodeResumePoints({point});
  } else {
    std::cerr << "own_file_forger: no such file: " << kind << "\n";
    return 2;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  return 0;
}
