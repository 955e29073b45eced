#pragma once
// A DOS path typed on Linux: the board's own name for a file ("C:\WILDCAT\ACTIVITY.LOG", as
// the help screens show it) names here a file no sysop meant, a name full of backslashes
// in the current directory, which a run would make and write. Such a command line is
// invalid input, refused before anything is touched. On Windows it is the machine's own
// path, taken as typed.

#include <string>
#include <string_view>

namespace tallyx {

// A drive letter, a colon and a slash or backslash at the start ("C:\WILDCAT", "c:/bbs"),
// or a backslash anywhere ("WILDCAT\BULL3.SCR"); never on Windows. "a:b" and every other
// name stay names.
bool isDosPathHere(std::string_view path);

// The line that says to give the path on this machine instead, with `path` as the program
// took it.
std::string dosPathNotice(std::string_view path);

}  // namespace tallyx
