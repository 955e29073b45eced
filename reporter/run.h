#pragma once
// One run of the reporter over an activity log: find where the last run stopped, count
// every line behind it into Tallyx.dat, and mark the log so the next run resumes behind it.

#include <string>

#include "common/console.h"
#include "common/disk.h"
#include "common/program.h"
#include "reporter/pacing.h"

namespace tallyx::reporter {

// `logPath` is the command tail; an empty one shows the help screen. Returns the exit
// status; a failed file operation ends the run with a FileError. What the sysop should know
// of a complete run goes to `notices`.
ExitStatus runReporter(const std::string& logPath, Console& console, Disk& disk,
                       Pacing pacing = Pacing::paced(), Notices* notices = nullptr);

}  // namespace tallyx::reporter
