// TLYX-SET: the setup utility. It takes no arguments beyond --help and --version; any
// others are ignored.

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/native_devices.h"
#include "console/options.h"
#include "console/program.h"
#include "console/screen.h"
#include "console/terminal_guard.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/disk.h"
#include "setup/run.h"

namespace {

// Fixed text, so the statuses and the smallest screen named here must be kept in step with what
// runProgram and runSetup do.
constexpr std::string_view kUsage =
    "Usage: TLYX-SET\n"
    "  or:  TLYX-SET --help | --version\n"
    "Edit Tallyx.dat in the current directory (created empty when missing, which is\n"
    "said on standard error at the end) on full screens: the board's and the sysop's\n"
    "names, the names of bulletins, doors and menu hooks, the counting periods, and\n"
    "the clearing of counters. F10 in the reset menu saves everything and ends; every\n"
    "other way out leaves Tallyx.dat as it was. Needs a terminal of at least 80 x 25.\n"
    "\n"
    "  --help      print this usage and exit\n"
    "  --version   print the name and version and exit\n"
    "\n"
    "Exit status: 0 after F10 saved, 2 after a failed file operation (reported on\n"
    "standard error), 3 in a terminal smaller than 80 x 25 (nothing read or written),\n"
    "4 after any other failure (reported on standard error), 5 when the run is\n"
    "refused (reported on standard error; nothing written): TALLYX holds Tallyx.dat\n"
    "or has a stopped run to finish, Tallyx.jnl is damaged, one of the programs'\n"
    "files is not a regular file, or a run as root meets a directory or a link that\n"
    "another user may change (it says how to run as them), 129 when the keys ran\n"
    "out (a closed terminal, the end of keys piped in), 130 after Ctrl-C.\n";

}  // namespace

int main(int argc, char** argv) {
  const tallyx::Options options = tallyx::parseOptions(argc, argv);
  // Answered before any device is made and before raw mode is entered, so asking for help or the
  // version never starts the setup itself.
  if (const auto information =
          tallyx::informationAsked(options, "TLYX-SET", kUsage, tallyx::DosHelp::Usage)) {
    std::fputs(information->c_str(), stdout);
    return static_cast<int>(tallyx::ExitStatus::Done);
  }
  // Declared in the order they lean on one another. Devices holds only references to the console,
  // keyboard and speaker, so those must outlive it; locals are destroyed in reverse order, which
  // sees to that.
  tallyx::Screen screen;
  tallyx::NativeView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  tallyx::NativeKeyboard keyboard;
  tallyx::NativeSpeaker speaker;
  tallyx::setup::Devices devices{console, keyboard, speaker};
  // Filled by the callback handed to runSetup and also passed to runProgram, so what is noted
  // during the run is still there once runSetup has returned.
  tallyx::Notices notices;
  return static_cast<int>(tallyx::runProgram(
      "TLYX-SET", console,
      [&] {
        // Raw mode is entered inside the function that runProgram calls, so an exception from it
        // passes through runProgram just as one from runSetup does.
        tallyx::enterRawMode();
        return tallyx::setup::runSetup(
            devices, tallyx::systemDisk(),
            [&](const std::string& line) { notices.push_back(line); },
            tallyx::typedCommand("TLYX-SET", argc, argv));
      },
      tallyx::ScreenUse::Required, notices));
}
