#pragma once
// The command line as a DOS program saw it.

#include <string>
#include <string_view>

namespace tallyx {

// The text behind the program name with its leading blanks removed. On Linux the shell has
// split it into words; they are joined again with one blank each (joinedArguments), so that
// an unquoted path with a blank in it reaches the program as the sysop typed it. On Windows
// it is the raw command line's tail, blanks as typed (platform/win32/command_line.cpp).
// The words before `first` are the program's own options.
std::string commandTail(int argc, char** argv, int first = 1);

// The words of `argv` from `first` on, joined with one blank each, leading blanks removed.
std::string joinedArguments(int argc, char** argv, int first);

// A word as a POSIX shell reads it back: bare when it holds only letters, digits and
// characters no shell gives a meaning to ("-", "_", ".", "/", ":", ",", "+", "=", "@",
// "%"), else in single quotes, a quote inside as '\'' ("my log " is 'my log ').
std::string shellQuoted(std::string_view word);

// The command as the sysop typed it, for a line that tells how to run it otherwise:
// `name`, then every word of `argv` behind the program's, options included, each quoted.
std::string typedCommand(std::string_view name, int argc, char** argv);

}  // namespace tallyx
