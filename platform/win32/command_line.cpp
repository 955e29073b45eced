// The command tail on Windows: the raw command line behind the program's name, blanks as
// typed, since the C library's split of it into arguments would lose them and take quotes
// out of a path; CP437 text, as DOS handed it over.

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/command_line.h"
#include "platform/raw_command_line.h"
#include "platform/win32/wide_text.h"

namespace tallyx {

namespace {

// Whether `argv` holds the words the C library split this process's command line into (the
// runtime may hand main() a copy of them).
bool areTheProgramsArguments(int argc, char** argv) {
  if (argc != __argc) return false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], __argv[i]) != 0) return false;
  }
  return true;
}

}  // namespace

// The words before `first` are the program's own options, which hold no blanks: the C
// library's argv has them as typed. Words that are not the program's own arguments (a
// test's) are taken as given.
std::string commandTail(int argc, char** argv, int first) {
  if (!areTheProgramsArguments(argc, argv)) return joinedArguments(argc, argv, first);
  return tailOfRawCommandLine(win32::cp437FromWide(GetCommandLineW()), first - 1);
}

}  // namespace tallyx
