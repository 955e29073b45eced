/*
 * Recognises the programs' own files among the paths a run is given, and controls how their lock
 * files are opened. ownFileAt judges a path by the form of its name, by its place beside the
 * record and by its identity on the disk. requireTrustedRun goes through the same list of names,
 * looking for foreign links. openLockFile opens first, then refuses what is not a regular file,
 * and outside Windows fits owner and permissions to the record's. The listed names are relative,
 * so the current directory must be the record's.
 */
#include "record/own_files.h"

#include <sys/stat.h>

#include "common/directory_trust.h"
#include "common/dos_names.h"
#include "common/refusal.h"
#include "common/replacement.h"
#include "common/text.h"
#include "record/history_file.h"
#include "record/journal.h"
#include "record/record_lock.h"
#include "record/resume_file.h"
#include "record/stats_file.h"

namespace tallyx {
namespace {

constexpr OwnFile kOwnFiles[] = {
    {kStatsFileName, "the statistics file"},
    {kJournalName, "the journal of a run of TALLYX"},
    {kRecordLockName, "the lock file of the statistics file"},
    {kLogLockName, "the lock file of the logs being counted"},
    {kResumePointName, "the resume point of TALLYX"},
    {kHistoryName, "the history of the counts"},
};
constexpr OwnFile kDamagedHistory = {kDamagedHistoryName, "a damaged history kept aside"};
constexpr OwnFile kTemporaryFile = {"", "a temporary file of a replacement"};

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string lastName(const std::string& path) {
  const std::size_t cut = lastSeparator(path);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "x.log" gives ".", "logs/x.log" gives "logs", and "/x.log" keeps its separator and gives "/".
std::string directoryPart(const std::string& path) {
  const std::size_t cut = lastSeparator(path);
  if (cut == std::string::npos) return ".";
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

// Both numbers are needed: an inode number is unique only within its device.
bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the path's directory is the record's, the current directory.
bool besideTheRecord(Disk& disk, const std::string& path) {
  // Another spelling of the current directory, such as "../here", is settled by identity; a
  // directory that cannot be looked up counts as elsewhere.
  const std::string directory = directoryPart(path);
  if (directory == ".") return true;
  struct stat here {};
  struct stat there {};
  return disk.stat(".", here) == 0 && disk.stat(findAsDos(disk, directory), there) == 0 &&
         sameFile(here, there);
}

}  // namespace

std::optional<OwnFile> ownFileAt(Disk& disk, const std::string& path) {
  const std::string found = findAsDos(disk, path);
  if (isTemporaryName(lastName(found))) return kTemporaryFile;
  const std::string name = upperCase(lastName(path));
  const bool beside = besideTheRecord(disk, path);
  // Matched by the start of the name, so one with something appended counts too.
  if (beside && name.starts_with(upperCase(kDamagedHistoryName))) return kDamagedHistory;
  struct stat given {};
  const bool exists = disk.stat(found, given) == 0;
  for (const OwnFile& own : kOwnFiles) {
    if (beside && name == upperCase(own.name)) return own;
    struct stat info {};
    if (exists && disk.stat(findAsDos(disk, std::string(own.name)), info) == 0 &&
        sameFile(info, given))
      return own;
  }
  return std::nullopt;
}

void requireTrustedRun(Disk& disk, const std::vector<std::string>& directories,
                       std::string_view command) {
  requireTrustedDirectories(disk, directories, command);
  for (const OwnFile& own : kOwnFiles)
    refuseForeignLink(disk, findAsDos(disk, std::string(own.name)));
}

void requireRegularFile(File& file) {
  if (!S_ISREG(file.identity().st_mode)) {
    throw Refusal(file.path() + " is not a regular file (a pipe, a device or a directory)");
  }
}

std::unique_ptr<File> openLockFile(Disk& disk, const char* name) {
  auto file = std::make_unique<File>(disk, name, File::Mode::OwnFile);
  requireRegularFile(*file);
#ifndef _WIN32  // no owners, nor read and write bits by class
  struct stat record {};
  const bool hasRecord = disk.stat(findAsDos(disk, kStatsFileName), record) == 0;
  // Only write bits count: a record of 0646 leaves 0202 here, and the lock gets 0606.
  const mode_t writers = hasRecord ? (record.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) : S_IWUSR;
  // Each class that may write the record may read and write its lock; no other may open it.
  const mode_t wanted = (writers & S_IWUSR ? 0600 : 0) | (writers & S_IWGRP ? 0060 : 0) |
                        (writers & S_IWOTH ? 0006 : 0);
  // The lock as it was opened; both tests below compare with this copy, not with the result of a
  // change.
  const struct stat lock = file->identity();
  // Only the lock's owner (or root) may change it; for anyone else it stays as it is.
  if (hasRecord && (lock.st_uid != record.st_uid || lock.st_gid != record.st_gid)) {
    // An ordinary owner may not give a file away but may pass it to a group of their own, so the
    // group is tried alone; an owner of -1 means unchanged.
    if (!file->giveOwner(record.st_uid, record.st_gid))
      file->giveOwner(static_cast<uid_t>(-1), record.st_gid);
  }
  // The mask takes in the set-id and sticky bits, so a lock carrying one of them is reset as well.
  if ((lock.st_mode & 07777) != wanted) file->givePermissions(wanted);
#endif
  return file;
}

}  // namespace tallyx
