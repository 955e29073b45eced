#pragma once
// A command line handed over whole, as Windows gives it (GetCommandLineW) and DOS gave it:
// the program's name first, then the tail exactly as typed.

#include <string>
#include <string_view>

namespace tallyx {

// The tail behind the program's name, its leading blanks and tabs removed and every other blank
// kept. The name ends at the first blank or tab outside double quotes, as the C
// library finds it; a quoted name may hold blanks ("C:\Program Files\TALLYX.EXE").
// The first `skippedWords` words of the tail (options, each ended by a blank or a tab) are
// left out too.
std::string tailOfRawCommandLine(std::string_view line, int skippedWords = 0);

}  // namespace tallyx
