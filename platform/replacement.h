#pragma once
// A file given new contents whole: they are written beside it, in a file that has no name
// until it is complete where the file system allows (else under its temporary name from the
// start), and renamed into its place, which the file system does at once. A write that fails
// half-way, a full disk or a machine switched off mid-write leaves the file with its previous
// contents, never half old and half new, and leaves no temporary file behind.

#include <memory>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"

namespace tallyx {

// The temporary name beside `path`: the name with this host's name, this process's id and
// ".new" behind it ("Tallyx.dat.bbs.4242.new"), so that no two runs ever write the same
// temporary file, and a later run can tell whether the run that made one has ended.
std::string temporaryName(Disk& disk, const std::string& path);

// Whether a file's last name is of the form of a temporary file of a replacement
// ("<name>.<number>.new", "<name>.<host>.<number>.new").
bool isTemporaryName(std::string_view name);

// Removes the temporary file of a replacement under way, for a signal that ends the program
// before it was renamed into place; async-signal-safe.
void removeUnfinishedReplacement();

class Replacement {
 public:
  // Starts replacing the file at `path` (the name as found on the disk), or returns none when
  // the file must be written where it lies instead: it is a symbolic link, has another name
  // (a hard link) or is no plain file, since a new file under its name would cut those off;
  // or its directory takes no new file (`newFiles`, the answer the program found where it
  // began: a sysop's directory around a file he may write); or the new file cannot be given
  // the old one's owner and group. The temporary files that runs of this host left when they
  // were killed beside `path` are removed first. A file that does not exist yet is made new
  // whatever the answer: there is nothing to write in place.
  // A file that may not be written (a write-protected one) is a FileError, as writing it in
  // place would be. Every failure, of the temporary file too, is reported under `path`.
  static std::unique_ptr<Replacement> begin(Disk& disk, const std::string& path, NewFiles newFiles);

  ~Replacement();  // a replacement never finished leaves only the old file
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Whether finish() waits for the disk: Now for a file whose old contents must never come
  // back once it returns (the file and its directory are flushed); Later for a file whose
  // loss in a power cut costs only time (renamed into place, flushed when the system does).
  enum class Flush { Now, Later };

  void write(std::string_view bytes);
  // The new contents, with the old file's owner and permissions, under its name.
  void finish(Flush flush = Flush::Now);

 private:
  Replacement(Disk& disk, std::string path, std::string temporary, std::unique_ptr<File> file,
              mode_t permissions, bool keepPermissions, bool named);
  bool stillOurs(const struct stat& made);

  Disk& disk_;
  std::string path_;
  std::string temporary_;
  std::unique_ptr<File> file_;
  mode_t permissions_;
  bool keepPermissions_;  // false for a file that did not exist: it gets what a new file gets
  int directory_;         // the directory's descriptor, -1 where it cannot be opened
  bool named_;            // whether the new file has its temporary name yet (see begin())
  bool finished_ = false;
};

}  // namespace tallyx
