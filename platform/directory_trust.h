#pragma once
// A run as root among other users' files. Root may write anything, so a file that another
// user can rename, replace or point elsewhere is one root must not touch: the run would
// write where that user chose. Such a run refuses, as the careful tools of this kind do,
// and says how to run as the directory's owner instead; a run of any other user has no
// more rights than the others who may write there, and runs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace tallyx {

// The directory a path lies in ("." for a bare name).
std::string directoryOf(const std::string& path);

// For a run as root: a Refusal when one of `directories` may be written by a user or a
// group other than root, before anything is written. A directory with the sticky bit is
// let be: there no one may rename or remove another's file, and the rule of links below
// keeps a planted name harmless. `command` is how the run was called ("TALLYX LOG"), for
// the line that says how to run it as the directory's owner.
void requireTrustedDirectories(Disk& disk, const std::vector<std::string>& directories,
                               std::string_view command);

// For a run as root: a Refusal when `path` is a symbolic link whose owner is neither root
// nor the owner of its directory, which the run would follow to wherever that user chose.
// Every open by name (platform/file.h) asks this first.
void refuseForeignLink(Disk& disk, const std::string& path);
// The same of the link that lstat() showed as `link`: the one the run decided to follow,
// whatever the name shows by now.
void refuseForeignLink(Disk& disk, const std::string& path, const struct stat& link);

// For a run as root, of a file it is about to write that it opened by a name another user
// may change (`opened` as fstat shows it): a Refusal when it came through a symbolic link
// and belongs to neither root nor the owner of the link's directory, or when it has a
// second name (a hard link) in a directory that others may write, where anyone may have
// made that name to a file of root's.
void refuseForeignTarget(Disk& disk, const std::string& path, const struct stat& opened,
                         bool throughLink);

}  // namespace tallyx
