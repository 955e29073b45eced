#pragma once
// The frame every program's main() runs in: the terminal guard, the display, and the one
// way a failed file operation ends a run.

#include <functional>
#include <string_view>

#include "common/console.h"

namespace tallyx {

// Runs `body`, which returns the exit status. A FileError ends it at once: the screen as it
// stands is shown, then the error report goes to standard error and the status is
// kExitFileError. The display is finished on every way out.
int runProgram(std::string_view name, Console& console, const std::function<int()>& body);

}  // namespace tallyx
