#pragma once
// The frame every program's main() runs in: the standard descriptors, the terminal guard, the
// display, and the one way every failure ends a run.

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/disk.h"

namespace tallyx {

// How a run of any of the three programs ends. A signal that ends a run is raised again once
// the terminal is given back, so the shell sees 128 + the signal's number, as without us.
enum class ExitStatus : int {
  Done = 0,              // a complete run
  Help = 1,              // the command line was not accepted: the help screen was shown
  FileError = 2,         // a file operation failed: the error report was written
  TerminalTooSmall = 3,  // TLYX-SET: the terminal is smaller than 80 x 25; nothing done
  Failure = 4,           // any other failure: its report was written
  Refused = 5,           // the files were not there to be used (held by another run, or no log)
  InputEnded = 129,      // TLYX-SET: the keys ran out before the sysop saved, as a hangup ends it
};

// Whether a program can do its work without the screen.
enum class ScreenUse {
  Optional,  // it works on and says afterwards that the terminal was too small
  Required,  // it refuses to start in a terminal too small for it
};

// How a run that failed ends: the one-line report for standard error and the exit status.
struct Ending {
  ExitStatus status;
  std::string report;
};

// The ending for a failure thrown out of a program's body: a file error, the end of the
// keys, a refusal to work on files another run holds, or anything else.
Ending endingOf(std::string_view name, const std::exception_ptr& failure);

// The line said when the terminal is smaller than the screen.
std::string tooSmallReport(std::string_view name);

// Descriptors 0 to 2 that are closed are opened onto /dev/null, so that no file the program
// opens takes their place and gets the screen or the keys. False when one cannot be opened.
bool openStandardDescriptors(Disk& disk);

// What a run has to say that is no failure ("ACTIVTY.LOG did not exist: made it"), one line
// each, said on standard error once its screen is done.
using Notices = std::vector<std::string>;

// Runs `body`, which returns the exit status. A failure ends it at once: the screen as it
// stands is shown, the terminal given back, then the report goes to standard error with the
// status of endingOf(). The display is finished on every way out; the `notices` the body
// gave go to standard error behind the screen, before any report.
ExitStatus runProgram(std::string_view name, Console& console,
                      const std::function<ExitStatus()>& body,
                      ScreenUse screenUse = ScreenUse::Optional, const Notices& notices = {});

}  // namespace tallyx
