#include "store/own_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/refusal.h"
#include "common/text.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"
#include "platform/replacement.h"
#include "store/history_file.h"
#include "store/journal.h"
#include "store/record_lock.h"
#include "store/resume_file.h"
#include "store/stats_file.h"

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

std::string directoryPart(const std::string& path) {
  const std::size_t cut = lastSeparator(path);
  if (cut == std::string::npos) return ".";
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the path's directory is the record's, the current directory.
bool besideTheRecord(Disk& disk, const std::string& path) {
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

#ifdef _WIN32
// Windows has no owners of the POSIX kind nor a second name of a file's our programs make:
// every file under one of the programs' names is the run's own.
std::optional<std::string> whyNotOurs(Disk&, const std::string&, const struct stat&) {
  return std::nullopt;
}

bool mayWriteRecord(Disk&, uid_t) { return false; }
#else
namespace {

constexpr uid_t kRoot = 0;

// Whether a file of `group` was made by a member of `writers` where the group database does
// not list its owner (a member given the group by the system alone): in a directory where
// only its owner and its group may make names, whoever made a file of that group was one.
bool madeByMember(Disk& disk, gid_t group, gid_t writers) {
  struct stat directory {};
  return group == writers && disk.stat(".", directory) == 0 && directory.st_gid == writers &&
         (directory.st_mode & S_IWOTH) == 0;
}

// Whether `user` may write the record, and so may have made the files beside it: the run's
// own user, root, the record's owner, a member of its group where the group may write it
// (anyone where anyone may). Before there is a record: the directory's owner, or a member
// of its group where that group may make files there.
bool writesTheRecord(Disk& disk, uid_t user, gid_t group = static_cast<gid_t>(-1)) {
  if (user == kRoot || user == disk.runningUser()) return true;
  struct stat record {};
  if (disk.stat(findAsDos(disk, kStatsFileName), record) == 0 && S_ISREG(record.st_mode)) {
    if (user == record.st_uid) return true;
    if ((record.st_mode & S_IWGRP) != 0 &&
        (disk.memberOf(user, record.st_gid) || madeByMember(disk, group, record.st_gid)))
      return true;
    return (record.st_mode & S_IWOTH) != 0;
  }
  struct stat directory {};
  if (disk.stat(".", directory) != 0) return false;
  if (user == directory.st_uid) return true;
  return (directory.st_mode & S_IWGRP) != 0 &&
         (disk.memberOf(user, directory.st_gid) || madeByMember(disk, group, directory.st_gid));
}

// Whether only those who may write the record may make names in its directory, so that a
// second name of the record (a hard link) is the sysop's own.
bool onlyWritersMakeNames(Disk& disk) {
  struct stat directory {};
  if (disk.stat(".", directory) != 0) return false;
  if ((directory.st_mode & (S_ISVTX | S_IWOTH)) != 0) return false;
  if (!writesTheRecord(disk, directory.st_uid)) return false;
  if ((directory.st_mode & S_IWGRP) == 0) return true;
  struct stat record {};
  return disk.stat(findAsDos(disk, kStatsFileName), record) == 0 &&
         record.st_gid == directory.st_gid && (record.st_mode & S_IWGRP) != 0;
}

}  // namespace

bool mayWriteRecord(Disk& disk, uid_t user) { return writesTheRecord(disk, user); }

std::optional<std::string> whyNotOurs(Disk& disk, const std::string& name,
                                      const struct stat& info) {
  const std::string owner = disk.userName(info.st_uid);
  if (!S_ISREG(info.st_mode))
    return name + " is not a regular file (a pipe, a device or a directory)";
  const bool record = upperCase(lastName(name)) == upperCase(kStatsFileName);
  if (info.st_nlink != 1 && !(record && onlyWritersMakeNames(disk))) {
    return name + " has " + std::to_string(static_cast<long>(info.st_nlink)) +
           " names (a hard link to a file of " + owner + "'s)";
  }
  if (!writesTheRecord(disk, info.st_uid, info.st_gid)) {
    return name + " belongs to " + owner + ", who may not write " + kStatsFileName;
  }
  return std::nullopt;
}
#endif

void requireOurs(Disk& disk, File& file) {
  const struct stat info = file.identity();
  if (!S_ISREG(info.st_mode)) {
    throw Refusal(file.path() + " is not a regular file (a pipe, a device or a directory)");
  }
  if (const std::optional<std::string> why = whyNotOurs(disk, file.path(), info)) {
    throw Refusal(*why + ": it is no file of these programs; look at it and remove it to go " +
                  "on; nothing was written");
  }
}

std::optional<std::string> foreignOwnFile(Disk& disk, const char* name) {
  const std::string found = findAsDos(disk, name);
  struct stat info {};
  if (disk.lstat(found, info) != 0 || isSymbolicLink(info)) return std::nullopt;
  const std::optional<std::string> why = whyNotOurs(disk, found, info);
  if (!why) return std::nullopt;
  return *why + ": it is no file of these programs and was passed over; remove it";
}

namespace {

#ifndef _WIN32
// Each class that may write the record may read and write its lock, and its owner always:
// a record made read-only for a night must not leave a lock file that keeps its owner out.
mode_t lockPermissions(const struct stat* record) {
  const mode_t writers = record != nullptr ? record->st_mode : S_IWUSR;
  return 0600 | ((writers & S_IWGRP) != 0 ? 0060 : 0) | ((writers & S_IWOTH) != 0 ? 0006 : 0);
}

// A lock file of the run's own user whose mode keeps that user out (one an older run left
// with none): its mode is put right through a reference that follows no link, once the
// reference shows a plain file with one name of this user's. Whether it was.
bool putRightOwnLock(Disk& disk, const std::string& name, mode_t permissions) {
  const int reference = disk.openReference(name);
  if (reference < 0) return false;
  struct stat info {};
  const bool ours = disk.fstat(reference, info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_nlink == 1 && info.st_uid == disk.runningUser();
  const bool changed = ours && disk.chmodReferenced(reference, permissions) == 0;
  disk.close(reference);
  return changed;
}
#endif

std::unique_ptr<File> openOwnLock(Disk& disk, const char* name) {
  try {
    return std::make_unique<File>(disk, name, File::Mode::OwnFile);
  } catch (const FileError& error) {
#ifndef _WIN32
    struct stat record {};
    const bool hasRecord = disk.stat(findAsDos(disk, kStatsFileName), record) == 0;
    if (error.code() != EACCES || !putRightOwnLock(disk, findAsDos(disk, name),
                                                   lockPermissions(hasRecord ? &record : nullptr)))
      throw;
    return std::make_unique<File>(disk, name, File::Mode::OwnFile);
#else
    throw;
#endif
  }
}

}  // namespace

std::unique_ptr<File> openLockFile(Disk& disk, const char* name) {
  auto file = openOwnLock(disk, name);
  requireOurs(disk, *file);
#ifndef _WIN32  // no owners, nor read and write bits by class
  struct stat record {};
  const bool hasRecord = disk.stat(findAsDos(disk, kStatsFileName), record) == 0;
  const mode_t wanted = lockPermissions(hasRecord ? &record : nullptr);
  const struct stat lock = file->identity();
  // Only the lock's owner (or root) may change it; for anyone else it stays as it is.
  if (hasRecord && (lock.st_uid != record.st_uid || lock.st_gid != record.st_gid)) {
    if (!file->giveOwner(record.st_uid, record.st_gid))
      file->giveOwner(static_cast<uid_t>(-1), record.st_gid);
  }
  if ((lock.st_mode & 07777) != wanted) file->givePermissions(wanted);
#endif
  return file;
}

}  // namespace tallyx
