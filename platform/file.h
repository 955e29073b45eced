#pragma once
// An open file whose every failure is a FileError: no program traps file errors, each
// ends at once with a report that names the file, the operation and the system's code.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace tallyx {

// What was being done to a file when it failed.
enum class FileOperation {
  Open,
  Read,
  Write,
  Flush,
  Close,
  Examine,
  Replace,
  Lock,
  CutBack,
  Remove
};

// The verb a report names the operation by: "cannot <verb> <file>: ...".
std::string_view verbOf(FileOperation operation);

class FileError : public std::runtime_error {
 public:
  FileError(std::string path, FileOperation operation, int code);
  // A file refused for what it is rather than for a code of the system, e.g.
  // "cannot write tallyx.dat: it is the statistics file"; its code is 0.
  FileError(std::string path, FileOperation operation, std::string_view reason);
  // The same failure with what the program did about it, which the report gives beside the
  // path: "cannot write ACTIVITY.LOG (cut back; ...): error 28 (...)".
  FileError(const FileError& failure, std::string consequence);
  const std::string& path() const { return path_; }
  FileOperation operation() const { return operation_; }
  int code() const { return code_; }
  const std::string& consequence() const { return consequence_; }

 private:
  FileError(std::string path, FileOperation operation, int code, std::string reason,
            std::string consequence);

  std::string path_;
  FileOperation operation_;
  int code_;
  std::string reason_;  // what the system said, or why the file was refused
  std::string consequence_;
};

// The one line of the error report, e.g.
// "TALLYX: cannot write Tallyx.dat: error 28 (No space left on device)".
std::string errorReport(std::string_view program, const FileError& error);

class File {
 public:
  enum class Mode {
    Read,          // existing file, from its start
    Append,        // created when missing, written at its end
    ReadWrite,     // created when missing, read and written in place; never waits, as Inspect
    Replace,       // created when missing, emptied when present
    ReadOrCreate,  // read from its start, created empty when missing; never waits, as Inspect
    CreateNew,     // created under exactly this name, never an existing file or a link's target
    // Created without a name in the directory of the path given, which it takes by link()
    // once complete; a FileError with EOPNOTSUPP, EISDIR or EINVAL where none can be made.
    Unnamed,
    // Only to see what a name is: never waits (a FIFO without a writer), never takes a terminal.
    Inspect,
    // Read anywhere and written at its end, created when missing; never waits, as Inspect.
    ReadAppend,
    // Written from its start, created when missing, never emptied at its opening: the
    // caller cuts it back once it has seen what it opened.
    Overwrite,
    // A file of the program's own beside the record, to hold a lock: read and written,
    // created when missing; as Links::Refuse, whatever is asked.
    OwnFile,
  };

  // What the open does with a last symbolic link under the name: follows it (the sysop's
  // own links to a log or a bulletin); refuses it (ELOOP), and makes a missing file only
  // with O_EXCL, so that no link planted under the name meanwhile leads the open or the
  // creation elsewhere; or follows it only to a file that exists, never making one there.
  enum class Links { Follow, Refuse, FollowToExisting };

  // Finds `path` as DOS would (any case) and opens it; a new file (CreateNew) takes the name
  // as given.
  File(Disk& disk, std::string path, Mode mode, Links links = Links::Follow);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Up to `size` bytes from the current position; 0 at the end of the file.
  std::size_t read(char* buffer, std::size_t size);
  // Up to `size` bytes from `offset`, fewer only at the end of the file.
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size);
  // What one read from `offset` gives: possibly fewer bytes before the end; 0 at the end.
  std::size_t readSomeAt(std::uint64_t offset, char* buffer, std::size_t size);
  // All of `bytes`, or a FileError: a short write is never taken for success.
  void write(std::string_view bytes);
  void writeAt(std::uint64_t offset, std::string_view bytes);
  // What one write takes of `bytes` (at least one byte), or a FileError.
  std::size_t writeSome(std::string_view bytes);
  // Kind, device, inode and size of the open file.
  struct stat identity();
  // The open file's owner and group, or its permissions: whether the disk took them.
  bool giveOwner(uid_t owner, gid_t group);
  bool givePermissions(mode_t permissions);
  // An exclusive lock of this opening on one byte (see Disk::lock); false when another
  // opening holds it.
  bool tryLock(std::uint64_t byte);
  // Whether another opening holds a lock on that byte.
  bool lockedElsewhere(std::uint64_t byte);
  // The lock of this process on one byte (see Disk::lockAsProcess), and the process that
  // holds a lock on a byte where the system says (0 where it does not).
  bool tryLockAsProcess(std::uint64_t byte);
  long lockHolder(std::uint64_t byte);
  void truncate(std::uint64_t size);
  // Where the last write ended.
  std::uint64_t position();
  // The written bytes on the disk itself, not only in a cache.
  void sync();
  // Gives a file made Unnamed the name it was made for, as `name` in the directory open as
  // `directory` (see Disk::linkAt).
  void link(int directory, const std::string& name);
  void close();

  const std::string& path() const { return path_; }
  // Whether this open made the file (Links::Refuse and OwnFile, which know it).
  bool made() const { return made_; }
  // Whether readSomeAt() may be called from several threads at once (Disk::takesParallelReads).
  bool takesParallelReads() const { return disk_.takesParallelReads(); }

 private:
  [[noreturn]] void fail(FileOperation operation, int code) const;

  Disk& disk_;
  std::string path_;  // as opened: the name found on the disk, which the reports give
  int fd_ = -1;
  bool made_ = false;
};

}  // namespace tallyx
