#pragma once
// The files the programs keep beside the record for their own use. None of them is a log or
// a bulletin: counting one as a log would append to it, and a bulletin written over one
// would end what it holds (the statistics, a stopped run's journal, a lock another run
// holds). Each is opened so that it cannot keep a run waiting (a FIFO planted under its
// name), and refused when it is no regular file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"

namespace tallyx {

// The lock of the logs being counted (common/record_lock.h holds the record's): a file of
// its own beside the record, which only those who may write the record can open, rather
// than the log, which anyone may be able to read and so lock.
inline constexpr const char* kLogLockName = "Tallylog.lck";

struct OwnFile {
  std::string_view name;  // as the programs make it, beside the record
  std::string_view role;  // what it is, for a report: "the statistics file"
};

// What `path` is of the programs' own files: the same file as one of them (a link, another
// name, another case), a name of one of them in the record's directory (a journal that does
// not exist yet has no identity to compare), or a temporary file of a replacement by the
// form of its name. None for any other file.
std::optional<OwnFile> ownFileAt(Disk& disk, const std::string& path);

// For a run as root, before anything is written: the directories it works in trusted
// (platform/directory_trust.h), and none of the programs' own names beside the record a
// symbolic link of another user's.
void requireTrustedRun(Disk& disk, const std::vector<std::string>& directories,
                       std::string_view command);

// A Refusal unless the file just opened is a regular file: a FIFO, a device or a directory
// put under the name of one of the programs' files.
void requireRegularFile(File& file);

// Why a file found under one of the programs' names (`name`, as `info` shows it) is no file
// of theirs, or none when it is: one of theirs is a regular file with one name (the record
// may have more where only its writers may make names in its directory), made by someone
// who may write the record: the run's own user, root, the record's owner, or a member of
// its group where that group may write it (before there is a record: the directory's owner
// or a member of its writing group). Nothing else is believed, written or given an owner
// or a mode: another user could have put it there. Always none on Windows.
std::optional<std::string> whyNotOurs(Disk& disk, const std::string& name, const struct stat& info);

// Whether `user` may write the record, as whyNotOurs() asks it of a file's owner (always
// false on Windows, which has no such users).
bool mayWriteRecord(Disk& disk, uid_t user);

// A Refusal (one line: the file, its owner, what to do) unless the file just opened is a
// regular file and one of the programs' own (whyNotOurs).
void requireOurs(Disk& disk, File& file);

// For a file that is passed over rather than refused (the resume point: no other user may
// stop the nightly count by making one): the one line that says so, when the file under
// `name` is no file of ours; none when it is, or is missing, or is a link (looked at where
// it is opened).
std::optional<std::string> foreignOwnFile(Disk& disk, const char* name);

// Opens a lock file beside the record for a lock only those who may write the record can
// take, creating it when missing with O_EXCL and never through a link: refused unless it is
// one of ours (requireOurs). It belongs to the record's owner and group and may be read and
// written by its owner always, by the group where the group may write the record, by others
// where they may (0600 beside a record of 0644 or 0444, 0660 beside one of 0664; 0600 where
// there is no record yet), whatever the umask. A lock file of the run's own user that its
// mode keeps out is put right first, through a reference that follows no link.
std::unique_ptr<File> openLockFile(Disk& disk, const char* name);

}  // namespace tallyx
