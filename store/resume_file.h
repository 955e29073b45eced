#pragma once
// Tallyx.pos: where the last run on each log put its finish marker, so that the next run on
// that log starts reading there instead of searching the whole log for the marker. It is an
// aid and nothing more: a run that finds no point for its log, or a point whose bytes the log
// no longer holds, searches the log from its start as it always did, and a point that lost
// a later save (a power cut) only points at an earlier marker, which the search from there
// passes. So it is renamed into place without waiting for the disk.
//
// Each point belongs to one log, found by the log's first bytes (store/log_bytes.h), not by
// its path or inode: the log reached from Linux and from Windows, or by two spellings of its
// path, finds the same point. A run replaces its log's point and keeps every other. The head
// is the log's first bytes in front of the run, up to 1 KiB (a board writing at its own place
// over the run's separator and marker leaves them as they were), so it grows with the log
// from run to run; a short head (a log begun by TALLYX begins like every other) says
// which log it is only together with the bytes in front of the run or the marker.
//
// Each point also names the log's path as the run was given it: only there does a log that
// holds the bytes in front of the run, but not the marker where it lay, have a board that
// wrote over it. Another log that merely begins alike (another node's, or one begun as a copy)
// is a log of its own, and is known as this one only by holding the marker itself.
//
// Layout, the same file on Linux and Windows, all numbers 64-bit little-endian:
//   "TLYXPOS2"      magic and version. A reader takes the versions it knows ("TLYXPOS1" is
//                   this layout without the paths: its points are taken as made for whichever
//                   log holds their bytes); a file of another version, or damaged, is no point
//                   at all (the log is searched) and is written anew, in this version, at the
//                   end of the run.
//   count           how many points follow, at most kMostResumePoints
//   each point      head       offset (0), length, checksum of the log's first bytes (at
//                              most 1 KiB, all in front of the run's first separator; of a
//                              log the run began, in front of the marker)
//                   before     offset, length, checksum of the bytes in front of the run's
//                              first separator (what the board had written before the run)
//                   between    offset, length, checksum of the bytes from the run's first
//                              separator to its marker
//                   marker     offset, length, checksum of the finish marker line, its
//                              carriage return included
//                   line       the marker's line number, counted from 1
//                   path       its length, then the log's path as the run was given it
//   checksum        FNV-1a of all the bytes in front of it
//
// TALLYX reads it before its first pass and writes it after its counts are saved; TLYX-SET
// and TLYX-RPT never open it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "store/log_bytes.h"

namespace tallyx {

inline constexpr const char* kResumePointName = "Tallyx.pos";
// The oldest point goes when a new log would make more (logs rotated away leave theirs).
inline constexpr std::size_t kMostResumePoints = 64;

struct LogResumePoint {
  LogBytes head;
  LogBytes before;
  LogBytes between;
  LogBytes marker;
  std::int64_t markerLine = 0;
  std::string logPath;  // as the run was given it; empty in a point of the first version
  bool operator==(const LogResumePoint&) const = default;
};

// Whether `point` was made for the log at `path`, the names compared as the platform compares
// them (exactly on Linux, whatever the case on Windows). A point of the first version, which
// knows no path, may have been made for any.
bool madeFor(const LogResumePoint& point, const std::string& path);

std::string encodeResumePoints(const std::vector<LogResumePoint>& points);
// None for bytes that are not a whole file of this version.
std::optional<std::vector<LogResumePoint>> decodeResumePoints(std::string_view bytes);

// The points beside the record; none when the file is missing, damaged, of another version
// or no plain file.
std::vector<LogResumePoint> readResumePoints(Disk& disk);
// The points whose log `log` (of `size` bytes) may be, by its first bytes: one, as a rule;
// logs that begin alike (each begun by a run of TALLYX) may share a short head.
std::vector<LogResumePoint> pointsOfLog(File& log, std::uint64_t size,
                                        const std::vector<LogResumePoint>& points);
// `points` with `log`'s point replaced by `point`: every earlier point of this log goes, known
// by its head together with its marker, still in the log where it lay in front of the new
// marker, or, for a point made for the same path, together with the bytes in front of its
// run. Another log's point stays, however much of it begins alike.
std::vector<LogResumePoint> withPoint(std::vector<LogResumePoint> points, File& log,
                                      const LogResumePoint& point);
// Renamed into place, not flushed (see above), unless `flushed`: the point of a log cut back
// under its run is the only record of where that run's count ended, and is part of its commit.
// Nothing is written, nor tried, where `newFiles` says the directory takes no new file; nothing
// is written where the replacement is refused all the same (store/side_file.h).
void writeResumePoints(Disk& disk, const std::vector<LogResumePoint>& points, NewFiles newFiles,
                       bool flushed = false);

}  // namespace tallyx
