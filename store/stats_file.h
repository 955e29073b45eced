#pragma once
// Tallyx.dat: a file of 3057-byte records of which only record 1 is used. It lies in the
// current directory of whichever program runs; a missing file is created empty.

#include <memory>
#include <string>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "record/stats_record.h"

namespace tallyx {

inline constexpr const char* kStatsFileName = "Tallyx.dat";

// Opens the record under `name` as `mode` asks, believed only as one of the programs' own
// files (store/own_files.h): a name that is no link is opened without following one and
// made only with O_EXCL; the sysop's own link to it is followed only to a file that
// exists, the one it led to when it was looked at. A Refusal for anything else.
std::unique_ptr<File> openStatsFile(Disk& disk, const std::string& name, File::Mode mode);

class StatsFile {
 public:
  // Opens Tallyx.dat (found in any case, created empty when missing) to be read, then written
  // back. `newFiles`, whether its directory takes a new file (found where the program began),
  // says how: replaced whole, or written where it lies.
  StatsFile(Disk& disk, NewFiles newFiles);
  // Opens Tallyx.dat only to be read: an existing file is opened read-only, and never written.
  static StatsFile toRead(Disk& disk);

  // Whether this opening made the file: it did not exist, and was empty when opened.
  bool made() const { return made_; }

  // Record 1; a file shorter than a record reads as its bytes followed by zero bytes.
  StatsRecord read();
  // Bytes in the file: fewer than a record in a new installation.
  std::uint64_t size();
  // All 3057 bytes at position 0, on the disk itself before this returns; bytes after the
  // record are kept as they are. Whatever fails, and whenever the machine stops, the file
  // holds either its previous or its complete new contents (see platform/replacement.h).
  // Not for a file opened by toRead().
  void write(const StatsRecord& record);
  void close();

 private:
  StatsFile(Disk& disk, File::Mode mode, NewFiles newFiles);
  void writeInPlace(const RecordBytes& bytes);

  Disk& disk_;
  NewFiles newFiles_;
  bool made_ = false;
  std::unique_ptr<File> file_;
};

// What a program says of a Tallyx.dat it had to make, with the current directory's absolute
// path: run from another directory than the board's statistics, it would otherwise count
// into (or report from) a new record unnoticed. "Tallyx.dat did not exist in DIR: made it".
std::string madeRecordNotice(Disk& disk);

}  // namespace tallyx
