#pragma once
// The command line as a DOS program saw it, and the exit statuses the three programs share.

#include <string>

namespace tallyx {

// The text behind the program name with its leading blanks removed. On Linux the shell has
// split it into words; they are joined again with one blank each (joinedArguments), so that
// an unquoted path with a blank in it reaches the program as the sysop typed it. On Windows
// it is the raw command line's tail, blanks as typed (common/win32/command_line_win32.cpp).
// The words before `first` are the program's own options.
std::string commandTail(int argc, char** argv, int first = 1);

// The words of `argv` from `first` on, joined with one blank each, leading blanks removed.
std::string joinedArguments(int argc, char** argv, int first);

enum ExitStatus : int {
  kExitDone = 0,              // a complete run
  kExitHelp = 1,              // the command line was not accepted: the help screen was shown
  kExitFileError = 2,         // a file operation failed: the error report was written
  kExitTerminalTooSmall = 3,  // TLYX-SET: the terminal is smaller than 80 x 25; nothing done
  kExitFailure = 4,           // any other failure: its report was written
  kExitRefused = 5,       // the files were not there to be used (held by another run, or no log)
  kExitInputEnded = 129,  // TLYX-SET: the keys ran out before the sysop saved, as a hangup ends it
};

}  // namespace tallyx
