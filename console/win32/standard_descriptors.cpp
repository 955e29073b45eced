// Windows' side of openStandardDescriptors (console/program.h): a standard handle that is
// missing is no descriptor a file could take; the console's calls find it missing and the
// screen, the keys or the report are simply not there.

#include "console/program.h"

namespace tallyx {

bool openStandardDescriptors(Disk&) { return true; }

}  // namespace tallyx
