#pragma once
// DOS found a file whatever the case of its name. A sysop who copies TALLYX.DAT or
// ACTIVITY.LOG from a DOS disk, or types a path in capitals, must get the same file here.

#include <string>

#include "platform/disk.h"

namespace tallyx {

// The path of the existing file or directory that DOS would have opened for `path`,
// component by component: an exact match first, else a match that ignores case. From the
// first component that matches nothing on, the path is kept as given, so that a new file is
// created with the name as the program passes it. A directory on the way that cannot be
// read throws FileError (Read): a name not found there might be there all the same.
std::string findAsDos(Disk& disk, const std::string& path);

}  // namespace tallyx
