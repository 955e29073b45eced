// TLYX-RPT: writes the ANSI or ASCII statistics bulletin from Tallyx.dat.

#include <cstdio>
#include <string>

#include "common/dos_path.h"
#include "console/console.h"
#include "console/display.h"
#include "console/native_devices.h"
#include "console/options.h"
#include "console/program.h"
#include "creator/command.h"
#include "creator/history_csv.h"
#include "creator/run.h"
#include "platform/command_line.h"
#include "platform/disk.h"
#include "platform/standard_output.h"

namespace {

// The statuses listed here are what main returns when it casts an ExitStatus to int, so a change
// to either needs the other changed too. A refused --history command also ends with the help
// status, although it draws no help screen.
constexpr std::string_view kUsage =
    "Usage: TLYX-RPT [--] A/BULLETIN\n"
    "  or:  TLYX-RPT [--] B/BULLETIN\n"
    "  or:  TLYX-RPT --history FILE\n"
    "  or:  TLYX-RPT --help | --version\n"
    "Write the statistics bulletin BULLETIN from Tallyx.dat in the current directory:\n"
    "with ANSI colour sequences after A/, as plain ASCII text after B/ (either case).\n"
    "The path follows the switch directly and is taken in upper case; an existing\n"
    "file of that name is replaced. Tallyx.dat is only read (created empty when\n"
    "missing, which is said on standard error). Any other command line shows the\n"
    "help screen, and so does a DOS path (A/C:\\WILDCAT\\BULL3.SCR, or any with a\n"
    "backslash) on Linux: give the path on this machine instead.\n"
    "\n"
    "  --history FILE  write the board's history (Tallyx.hst beside Tallyx.dat) as\n"
    "              CSV to FILE, replaced whole (- for standard output), and exit\n"
    "  --help      print this usage and exit\n"
    "  --version   print the name and version and exit\n"
    "  --          end the options\n"
    "\n"
    "Exit status: 0 after a complete run, 1 after the help screen, 2 after a failed\n"
    "file operation or a BULLETIN that is Tallyx.dat or another of the programs' own\n"
    "files (refused before it is written), 4 after any other failure (each reported\n"
    "on standard error), 5 when the run is refused before anything is written\n"
    "(reported on standard error): Tallyx.dat is not a regular file, or a run as\n"
    "root meets a directory or a link that another user may change (it says how to\n"
    "run as them).\n";

}  // namespace

// The history as CSV: no screen is drawn, so that standard output may take the CSV.
int writeHistory(const tallyx::Options& options, const tallyx::Notices& notices) {
  // The value is dereferenced unchecked: main calls this only after finding that --history has
  // one. It may still be empty, which the test below catches.
  const std::string target(*options.value("--history"));
  tallyx::Screen screen;
  tallyx::NullDisplay display;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, display, clock};
  // Both refusals return before runProgram, so neither writes a file. An empty target is reported
  // first when both apply; otherwise a tail such as A/BULL3.SCR is refused, because one run writes
  // either the history or a bulletin.
  if (target.empty() || !options.tail.empty()) {
    std::fputs(target.empty()
                   ? "TLYX-RPT: --history takes a file to write (- for standard output)\n"
                   : "TLYX-RPT: --history writes the history alone: give the bulletin "
                     "in a run of its own; nothing was written\n",
               stderr);
    return static_cast<int>(tallyx::ExitStatus::Help);
  }
  return static_cast<int>(tallyx::runProgram(
      "TLYX-RPT", console,
      [&] {
        return tallyx::creator::writeHistoryCsv(target, tallyx::systemDisk(),
                                                tallyx::writeStandardOutput);
      },
      tallyx::ScreenUse::Optional, notices));
}

int main(int argc, char** argv) {
  tallyx::Options options = tallyx::parseOptions(argc, argv, {}, {"--history"});
  // Answered before the other options are looked at, so --help or --version wins over --history,
  // an unknown option or a bad tail, and ends with the status of a complete run.
  if (const auto information = tallyx::informationAsked(options, "TLYX-RPT", kUsage)) {
    std::fputs(information->c_str(), stdout);
    return static_cast<int>(tallyx::ExitStatus::Done);
  }
  // Filled from two sides: the checks below add to it before the run, and the callback given to
  // runCreator adds to it during the run, so it must outlive runProgram.
  tallyx::Notices notices;
  // Leaves before the native view is made; writeHistory sets up a console of its own on a
  // NullDisplay.
  if (options.value("--history")) return writeHistory(options, notices);
  tallyx::Screen screen;
  tallyx::NativeView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  // A mistyped option shows the help screen, as any other command line that is no switch
  // and path; the word is named.
  if (!options.unknown.empty())
    notices.push_back(tallyx::unknownOptionNotice("TLYX-RPT", options.unknown));
  // The board's name for its bulletin names no file here: the help screen, and what to give.
  if (const auto command = tallyx::creator::parseCommand(options.tail);
      command && tallyx::isDosPathHere(command->path)) {
    notices.push_back(tallyx::dosPathNotice(command->path));
    // runCreator parses the tail again. Emptied, it holds no command, so the run draws the help
    // screen and returns before it looks up the path or opens Tallyx.dat. On Linux,
    // A/C:\WILDCAT\BULL3.SCR ends this way.
    options.tail.clear();
  }
  return static_cast<int>(tallyx::runProgram(
      "TLYX-RPT", console,
      [&] {
        return tallyx::creator::runCreator(
            options.tail, console, tallyx::systemDisk(),
            [&](const std::string& line) { notices.push_back(line); },
            tallyx::typedCommand("TLYX-RPT", argc, argv));
      },
      tallyx::ScreenUse::Optional, notices));
}
