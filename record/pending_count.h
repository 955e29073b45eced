#pragma once
// What TALLYX leaves beside the record while the counts of a run are saved and its log is
// not yet marked: Tallyx.jnl. Should the run be stopped there (a kill, a power cut, a full
// disk), the next run finds it and counts the same stretch again from the record as it was
// before the stopped run, so that the stretch is counted once whatever was saved meanwhile.
// Tallyx.dat itself keeps its 3057 bytes and its layout; a program that only knows the
// record never sees this file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/disk.h"
#include "record/stats_record.h"

namespace tallyx {

inline constexpr const char* kPendingCountName = "Tallyx.jnl";

struct PendingCount {
  std::string logPath;  // as the run was given it, from the record's directory
  std::uint64_t logDevice = 0;
  std::uint64_t logInode = 0;
  std::int64_t countedLines = 0;  // the log's lines already counted before the run
  RecordBytes recordBefore{};     // the record as it was before the run
  bool operator==(const PendingCount&) const = default;
};

std::string encodePending(const PendingCount& pending);
// None for bytes that are not a whole pending count: a run stopped while it wrote the file,
// which is always before it saved anything.
std::optional<PendingCount> decodePending(std::string_view bytes);

bool pendingCountExists(Disk& disk);
std::optional<PendingCount> readPendingCount(Disk& disk);
// On the disk itself, directory entry included, before this returns. False, and nothing
// written, in a directory that takes no new file: there a run goes without, as before.
bool writePendingCount(Disk& disk, const PendingCount& pending);
void removePendingCount(Disk& disk);

}  // namespace tallyx
