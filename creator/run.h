#pragma once
// One run of the bulletin creator, from the command tail to the closing lines.

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/program.h"
#include "platform/disk.h"

namespace tallyx::creator {

// The exit status: done, or help when the command line was not accepted. A failing file
// operation ends the run with a FileError; Tallyx.dat is read and never written. What the
// sysop should know of the run besides (a Tallyx.dat it had to make) goes to `notice`.
// `typed` is the command line as typed (platform/command_line.h), for a refusal that says
// how to run it otherwise; "TLYX-RPT" and the tail when it is not given.
ExitStatus runCreator(
    std::string_view commandTail, Console& console, Disk& disk,
    const std::function<void(const std::string&)>& notice = [](const std::string&) {},
    const std::string& typed = {});

}  // namespace tallyx::creator
