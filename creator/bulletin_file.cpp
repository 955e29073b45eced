#include "creator/bulletin_file.h"

#include <sys/stat.h>

#include "common/refusal.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"

namespace tallyx::creator {
namespace {

// A bulletin written where it lies (a link, a file with a second name, one in a directory
// that takes no new file) is emptied only once the open file has been seen to be the one
// the name showed, and one a run as root may write: a name swapped meanwhile for a link,
// or a second name of a file of root's that another user made, is refused before a byte of
// it changes.
std::unique_ptr<File> openInPlace(Disk& disk, const std::string& found) {
  struct stat seen {};
  const bool link = disk.lstat(found, seen) == 0 && isSymbolicLink(seen);
  struct stat target {};
  const bool reached = link && disk.stat(found, target) == 0;
  if (link) refuseForeignLink(disk, found, seen);
  // A link to no file yet makes its target, as the sysop who made the link meant; one that
  // another user could have swapped in was refused above.
  const File::Links links =
      !link ? File::Links::Refuse : (reached ? File::Links::FollowToExisting : File::Links::Follow);
  auto file = std::make_unique<File>(disk, found, File::Mode::Overwrite, links);
  const struct stat info = file->identity();
  struct stat now {};
  const bool moved = reached ? info.st_dev != target.st_dev || info.st_ino != target.st_ino
                             : disk.lstat(found, now) != 0 || now.st_ino != seen.st_ino;
  if (link && moved)
    throw Refusal(found + " led elsewhere when it was opened than when it was looked at; " +
                  "nothing was written");
  refuseForeignTarget(disk, file->path(), info, link);
  if (S_ISREG(info.st_mode)) file->truncate(0);
  return file;
}

}  // namespace

BulletinFile::BulletinFile(Disk& disk, const std::string& path, NewFiles newFiles) {
  const std::string found = findAsDos(disk, path);
  replacement_ = Replacement::begin(disk, found, newFiles);
  if (!replacement_) inPlace_ = openInPlace(disk, found);
}

void BulletinFile::writeLine(std::string_view text) {
  pending_ += text;
  pending_ += "\r\n";
  if (pending_.size() >= kFlushSize) flush();
}

void BulletinFile::close() {
  flush();
  if (replacement_) {
    replacement_->finish();
  } else {
    inPlace_->close();
  }
}

void BulletinFile::flush() {
  if (pending_.empty()) return;
  if (replacement_) {
    replacement_->write(pending_);
  } else {
    inPlace_->write(pending_);
  }
  pending_.clear();
}

}  // namespace tallyx::creator
