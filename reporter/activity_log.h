#pragma once
// The board's activity log for one run: opened once, read and appended to through that one
// descriptor to the end, so that a log moved away mid-run gets its marker and the new log
// under the old name is left whole for the next run. Other runs of TALLYX are kept out by
// the logs' lock, held on a file of its own beside the record (Tallylog.lck) that only those
// who may write the record can open; the board is not, so every append says where it landed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"

namespace tallyx::reporter {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Where an append went: the board may have written between our look and our write, and a
// write that the disk took only in parts may have the board's bytes in between.
struct Landing {
  std::uint64_t begin = 0;  // where its first byte lies
  std::uint64_t end = 0;    // behind its last byte
  bool whole = true;        // one piece, nothing of anyone else's inside it
};

class ActivityLog {
 public:
  // Looks at what `path` names, opening nothing for writing: a Refusal when it is not a
  // regular file (a FIFO, a device, a directory), or is one of the programs' own files
  // (store/own_files.h), by its name beside the record or under another name or link.
  ActivityLog(Disk& disk, std::string path);

  // Opens the log to read and append, creating it when missing.
  void open();
  // Takes the logs' lock, for the log open(): a Refusal when another run holds it, naming
  // its process where the system says. Apart from open(), so that a log refused for what
  // it holds is refused before the lock file is made. `newFiles` says whether the record's
  // directory, where the lock file lies, takes a new file.
  void lock(NewFiles newFiles);
  // A log that open() made is removed again while it is still empty: for a run refused or
  // failed before it wrote anything.
  void removeIfMadeEmpty();

  File& file() { return *file_; }
  const std::string& path() const { return path_; }
  FileIdentity identity() const { return identity_; }
  // Whether open() made the log: it did not exist, and was empty when opened.
  bool made() const { return made_; }

  std::uint64_t size();
  // Appends whole lines as they are; where their first byte landed.
  std::uint64_t append(std::string_view bytes);
  // Appends a block in as few writes as the disk takes, and tells where it landed. When a
  // write fails, whatever of the block did reach the log is made a line that counts nothing
  // (endOwnBytes) where it begins a line or is ended in front by a line end of its own, and
  // the FileError goes on with `cutBack` saying whether the log now counts as it did.
  Landing appendBlock(std::string_view bytes, bool& cutBack);
  // Our own bytes `ours`, lying at `offset` at the log's end a moment ago, made a line of
  // their own that counts nothing and is no marker: each byte but the line ends in front
  // turned into "=", the last two into CR LF (one into CR). They are written over in place,
  // never cut off: the board takes no lock of ours, and a truncate between a look at the
  // size and the cut would take a line it appended in between; over our own bytes, whatever
  // it appended behind them stays, and begins a line of its own behind our line end. Written
  // through an opening of its own (one that appends writes only at the end) and flushed.
  void endOwnBytes(std::uint64_t offset, std::string_view ours);

 private:
  void refuseIfNotCountable(const struct stat& info) const;
  void refuseIfOwnFile() const;
  [[noreturn]] void refuseAsCounted(const std::string& holder) const;

  Disk& disk_;
  std::string path_;
  FileIdentity identity_;
  std::unique_ptr<File> file_;
  bool made_ = false;
  std::unique_ptr<File> lock_;  // the logs' lock file, where it could be made
};

}  // namespace tallyx::reporter
