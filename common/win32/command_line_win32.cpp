// The command tail on Windows: the raw command line behind the program's name, blanks as
// typed, since the C library's split of it into arguments would lose them and take quotes
// out of a path; CP437 text, as DOS handed it over.

#include <windows.h>

#include <cstdlib>

#include "common/command_line.h"
#include "common/raw_command_line.h"
#include "common/win32/wide_text.h"

namespace tallyx {

// The words before `first` are the program's own options, which hold no blanks: the C
// library's argv has them as typed. Words that are not the program's own arguments (a
// test's) are taken as given.
std::string commandTail(int argc, char** argv, int first) {
  if (argv != __argv) return joinedArguments(argc, argv, first);
  return tailOfRawCommandLine(win32::cp437FromWide(GetCommandLineW()), first - 1);
}

}  // namespace tallyx
