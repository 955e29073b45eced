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

#include "common/disk.h"
#include "common/file.h"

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
// (common/directory_trust.h), and none of the programs' own names beside the record a
// symbolic link of another user's.
void requireTrustedRun(Disk& disk, const std::vector<std::string>& directories,
                       std::string_view command);

// A Refusal unless the file just opened is a regular file: a FIFO, a device or a directory
// put under the name of one of the programs' files.
void requireRegularFile(File& file);

// Opens a lock file beside the record (creating it when missing) for a lock only those who
// may write the record can take: it belongs to the record's owner and group and may be read
// and written by exactly the classes that may write the record (0600 beside a record of
// 0644, 0660 beside one of 0664; 0600 where there is no record yet), whatever the umask.
std::unique_ptr<File> openLockFile(Disk& disk, const char* name);

}  // namespace tallyx
