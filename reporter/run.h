#pragma once
// One run of the reporter over an activity log: find where the last run stopped, count
// every line behind it into Tallyx.dat, and mark the log so the next run resumes behind it.

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/program.h"
#include "platform/disk.h"
#include "reporter/notice.h"
#include "reporter/count_settings.h"

namespace tallyx::reporter {

// `logPath` is the command tail; an empty one shows the help screen. Returns the exit
// status; a failed file operation ends the run with a FileError. What the sysop should know
// of the run besides (a log it made, speeds no row counts) goes to `notice`. `command` is
// the command line as typed (platform/command_line.h), for a refusal that says how to run it
// otherwise; "TALLYX" and the log when it is not given.
ExitStatus runReporter(
    const std::string& logPath, Console& console, Disk& disk, CountSettings settings = {},
    const Notice& notice = [](const std::string&) {}, const std::string& command = {});

}  // namespace tallyx::reporter
