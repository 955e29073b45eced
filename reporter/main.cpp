// TALLYX: counts the board's activity log into Tallyx.dat behind a live progress screen.

#include <cstdio>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/disk.h"
#include "common/options.h"
#include "common/program.h"
#include "common/native_devices.h"
#include "reporter/run.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: TALLYX [--no-pause] [--] LOG\n"
    "  or:  TALLYX --help | --version\n"
    "Count the board's activity log LOG into Tallyx.dat in the current directory\n"
    "(created empty when missing), from behind the last line that begins with\n"
    "'+++++ Tallyx' to the end, behind a live progress screen. A separator line is\n"
    "appended to LOG first; the finish marker and another separator at the end, so\n"
    "that the next run goes on from there.\n"
    "\n"
    "LOG is the rest of the command line as typed, leading blanks removed. Without\n"
    "LOG the help screen is shown.\n"
    "\n"
    "  --no-pause  count at full speed: no tenth of a second a line and no one-second\n"
    "              pause; the screen shows the counting at most once a clock tick\n"
    "  --help      print this usage and exit\n"
    "  --version   print the name and version and exit\n"
    "  --          end the options: what follows is LOG, even when it begins with --\n"
    "\n"
    "Exit status: 0 after a complete run, 1 after the help screen, 2 after a failed\n"
    "file operation, 4 after any other failure (each reported on standard error),\n"
    "5 when another run or TLYX-SET holds Tallyx.dat or LOG, LOG is not a regular\n"
    "file or ends its lines with line feeds alone, or Tallyx.jnl is damaged (reported\n"
    "on standard error; nothing written). What a run has to say besides (a LOG it\n"
    "made, speeds no counter takes) goes to standard error; the status stays 0.\n";

}  // namespace

int main(int argc, char** argv) {
  const tallyx::Options options = tallyx::parseOptions(argc, argv, {"--no-pause"});
  if (const auto information =
          tallyx::informationAsked(options, "TALLYX", kUsage, tallyx::DosHelp::Usage)) {
    std::fputs(information->c_str(), stdout);
    return static_cast<int>(tallyx::ExitStatus::Done);
  }
  const auto pacing = options.has("--no-pause") ? tallyx::reporter::Pacing::unpaced()
                                                : tallyx::reporter::Pacing::paced();
  tallyx::Screen screen;
  tallyx::NativeView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  // A mistyped option is no log's name: the help screen, and the word named.
  tallyx::Notices notices;
  if (!options.unknown.empty())
    notices.push_back(tallyx::unknownOptionNotice("TALLYX", options.unknown));
  const std::string logPath = options.unknown.empty() ? options.tail : std::string();
  return static_cast<int>(tallyx::runProgram(
      "TALLYX", console,
      [&] {
        return tallyx::reporter::runReporter(
            logPath, console, tallyx::systemDisk(), pacing,
            [&](const std::string& line) { notices.push_back(line); });
      },
      tallyx::ScreenUse::Optional, notices));
}
