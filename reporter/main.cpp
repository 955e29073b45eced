// TALLYX: counts the board's activity log into Tallyx.dat behind a live progress screen.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "common/dos_path.h"
#include "console/console.h"
#include "console/native_devices.h"
#include "console/options.h"
#include "console/program.h"
#include "platform/command_line.h"
#include "platform/disk.h"
#include "platform/processors.h"
#include "reporter/run.h"

namespace {

// The limits and exit statuses told here are set elsewhere: the thread range stands in
// kMostThreads and again in the notice main gives for a bad number, so a change to one has to
// reach all three.
constexpr std::string_view kUsage =
    "Usage: TALLYX [--no-pause] [--threads N] [--] LOG\n"
    "  or:  TALLYX --help | --version\n"
    "Count the board's activity log LOG into Tallyx.dat in the current directory\n"
    "(created empty when missing), from behind the last line that begins with\n"
    "'+++++ Tallyx' to the end, behind a live progress screen. A separator line is\n"
    "appended to LOG first; the finish marker and another separator at the end, so\n"
    "that the next run goes on from there.\n"
    "\n"
    "LOG is the rest of the command line as typed, leading blanks removed. Without\n"
    "LOG the help screen is shown; so it is for a DOS path (C:\\WILDCAT\\ACTIVITY.LOG,\n"
    "or any with a backslash) on Linux: give the path on this machine instead.\n"
    "\n"
    "  --no-pause  count at full speed: no tenth of a second a line and no one-second\n"
    "              pause; the screen shows the counting at most once a clock tick\n"
    "  --threads N count a --no-pause run's stretch on N threads, 1 to 256 (default:\n"
    "              the processors this process may run on); a paced run uses one\n"
    "  --help      print this usage and exit\n"
    "  --version   print the name and version and exit\n"
    "  --          end the options: what follows is LOG, even when it begins with --\n"
    "\n"
    "Exit status: 0 after a complete run, 1 after the help screen (also for a\n"
    "--threads without a number from 1 to 256, or a LOG given as a DOS path on\n"
    "Linux), 2 after a failed file operation, 4 after any other failure (each\n"
    "reported on standard error), 5 when the run is refused (reported on standard\n"
    "error; nothing written): another run or TLYX-SET holds Tallyx.dat or LOG, a\n"
    "stopped run on another log waits to be finished, Tallyx.jnl is damaged, LOG is\n"
    "not a regular file, ends its lines with line feeds alone or is one of the\n"
    "programs' own files (Tallyx.dat, Tallyx.jnl, Tallyx.lck, Tallylog.lck,\n"
    "Tallyx.pos, a temporary .new file), one of those files is no regular file, or\n"
    "a run as root meets a directory or a link that another user may change (it\n"
    "says how to run as them). What a run has to say besides (a LOG or a\n"
    "Tallyx.dat it made, speeds no counter takes) goes to standard error; the status\n"
    "stays 0.\n";

// A limit above 999 would also need the three-character bound in threadCount widened.
constexpr std::size_t kMostThreads = 256;

// "1" to "256", in plain digits; none otherwise.
std::optional<std::size_t> threadCount(std::string_view text) {
  std::size_t n = 0;
  // The length is bounded before any arithmetic, so n cannot pass 999 and cannot overflow. Leading
  // zeros count towards it: "007" gives 7, while "0256" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  for (const char c : text) {
    // Signs and blanks are refused as well, so "+8" is no number here.
    if (c < '0' || c > '9') return std::nullopt;
    // "128" builds up as 1, 12, 128.
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  // Catches what three digits still allow outside the range, such as "0" or "257".
  if (n < 1 || n > kMostThreads) return std::nullopt;
  return n;
}

}  // namespace

// Works in three steps: answer a request for information, check the command line, then run the
// reporter on the console. A bad argument does not return early; it adds a notice and empties
// options.tail, so that the run starts without a log name and each later check can still add its
// own notice.
int main(int argc, char** argv) {
  tallyx::Options options = tallyx::parseOptions(argc, argv, {"--no-pause"}, {"--threads"});
  // Asked before the other checks and before the screen is made, so the text goes to plain
  // standard output and no log is touched.
  if (const auto information =
          tallyx::informationAsked(options, "TALLYX", kUsage, tallyx::DosHelp::Usage)) {
    std::fputs(information->c_str(), stdout);
    return static_cast<int>(tallyx::ExitStatus::Done);
  }
  // A mistyped option is no log's name: the help screen, and the word named.
  tallyx::Notices notices;
  if (!options.unknown.empty()) {
    notices.push_back(tallyx::unknownOptionNotice("TALLYX", options.unknown));
    options.tail.clear();
  }
  // The default, replaced only by a valid number. After an invalid one it stays, but the emptied
  // tail keeps the run from counting a log with it.
  std::size_t threads = tallyx::usableProcessors();
  if (const auto given = options.value("--threads")) {
    if (const auto n = threadCount(*given)) {
      threads = *n;
    } else {
      // Invalid input: the help screen, as for a missing LOG, and nothing written.
      notices.push_back("--threads takes a number from 1 to 256, not '" + std::string(*given) +
                        "'");
      options.tail.clear();
    }
  }
  // The board's name for its log names no file here: the help screen, and what to give.
  if (tallyx::isDosPathHere(options.tail)) {
    // The notice quotes the path, so it has to be made before the tail is cleared.
    notices.push_back(tallyx::dosPathNotice(options.tail));
    options.tail.clear();
  }
  // The thread count is handed over for a paced run too, although the usage text promises such a
  // run just one.
  const tallyx::reporter::CountSettings settings{options.has("--no-pause")
                                                     ? tallyx::reporter::Pacing::unpaced()
                                                     : tallyx::reporter::Pacing::paced(),
                                                 threads};
  // These objects live until main returns, and so outlast the whole run that works through the
  // console made from them.
  tallyx::Screen screen;
  tallyx::NativeView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  // The run's status becomes the process's exit status, as listed in the usage text.
  return static_cast<int>(tallyx::runProgram(
      "TALLYX", console,
      [&] {
        // Captured by reference, options.tail is read as the checks above left it, empty after a
        // bad argument. Lines reported during the run join the same notices as the command-line
        // messages, behind them. The typed command is made from the untouched argc and argv, not
        // from the checked options.
        return tallyx::reporter::runReporter(
            options.tail, console, tallyx::systemDisk(), settings,
            [&](const std::string& line) { notices.push_back(line); },
            tallyx::typedCommand("TALLYX", argc, argv));
      },
      tallyx::ScreenUse::Optional, notices));
}
