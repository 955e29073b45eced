#pragma once
// Tallyx.pos: where the last run on each log put its finish marker, and what it counted and
// wrote at the end of its stretch, so that the next run on that log starts reading there
// instead of searching the whole log for the marker. A run that finds no point for its log, or
// a point whose bytes in front of that place the log no longer holds, searches the log from its
// start as it always did.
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
// A board that holds its log open and writes at its own place (a DOS board in DOSBox) writes
// over the run's separator and marker, during the run or after it. So each point also keeps,
// as bytes, what its run counted and wrote at the end of its stretch: from where the run's
// count began, or its first separator, up to the end of its last separator, at most
// kCountedBytesKept of them (the last ones). The next run starts at the line that holds the
// first of those bytes the log no longer holds as the run left them; where none differs,
// behind the marker. The bytes in front of them are known by their checksum (`before`): a log
// that no longer holds those was cut, copied or replaced, and its point is not believed.
//
// Layout, the same file on Linux and Windows, all numbers 64-bit little-endian:
//   "TLYXPOS3"      magic and version. A reader takes the versions it knows ("TLYXPOS2" is
//                   this layout without the counted bytes, "TLYXPOS1" without the paths too:
//                   its points are taken as made for whichever log holds their bytes); a file
//                   of another version, or damaged, is no point at all (the log is searched)
//                   and is written anew, in this version, at the end of the run.
//   count           how many points follow, at most kMostResumePoints
//   each point      head       offset (0), length, checksum of the log's first bytes (at
//                              most 1 KiB, all in front of the run's first separator; of a
//                              log the run began, in front of the marker)
//                   before     offset, length, checksum of the bytes in front of the
//                              counted bytes (in the second version: in front of the run's
//                              first separator)
//                   between    offset, length, checksum of the bytes from the run's first
//                              separator to its marker
//                   marker     offset, length, checksum of the finish marker line, its
//                              carriage return included
//                   line       the marker's line number, counted from 1
//                   path       its length, then the log's path as the run was given it
//                   counted    where they begin, their length, then the bytes the run counted
//                              and wrote up to the end of its last separator (none: a point
//                              of an earlier version, or of a copy cut off under its run)
//                   held       where the board's line begins that no run counted yet, its
//                              piece ended by a line end of the run's in front of the marker
//                              (all ones: none)
//   checksum        FNV-1a of all the bytes in front of it
//
// TALLYX reads it before its first pass and writes it after its counts are saved and its journal
// is gone, unflushed: a point lost to a power cut leaves the older one, whose run's marker lies
// in front of this run's, and a marker behind the kept bytes still moves the start. The point
// of a copy cut off under its run is the only record that its stretch is counted: that one is
// flushed before the journal goes.
// TLYX-SET and TLYX-RPT never open it.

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
// The most bytes of its stretch's end a point keeps, so that the file stays small with all
// its points.
inline constexpr std::size_t kCountedBytesKept = 4096;
inline constexpr std::uint64_t kNoHeldLine = ~std::uint64_t{0};

struct LogResumePoint {
  LogBytes head;
  LogBytes before;
  LogBytes between;
  LogBytes marker;
  std::int64_t markerLine = 0;
  std::string logPath;  // as the run was given it; empty in a point of the first version
  // The bytes the run counted and wrote, from `countedFrom` on; none in a point of an earlier
  // version.
  std::uint64_t countedFrom = 0;
  std::string counted{};
  // Where a line of the board's begins that no run has counted: its piece, which the board had
  // written when the run marked the log, ended by a line end of the run's own in front of the
  // marker; the board writes the rest over that line end. kNoHeldLine where there is none.
  std::uint64_t heldLine = kNoHeldLine;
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
// Renamed into place, flushed where `flushed` says: the run's point is part of its commit (see
// above).
// Nothing is written, nor tried, where `newFiles` says the directory takes no new file; nothing
// is written where the replacement is refused all the same (store/side_file.h).
void writeResumePoints(Disk& disk, const std::vector<LogResumePoint>& points, NewFiles newFiles,
                       bool flushed = false);

}  // namespace tallyx
