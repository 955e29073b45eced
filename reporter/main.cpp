// TALLYX: counts the board's activity log into Tallyx.dat behind a live progress screen.

#include "common/command_line.h"
#include "common/console.h"
#include "common/disk.h"
#include "common/program.h"
#include "reporter/reporter_run.h"
#include "common/terminal_view.h"

int main(int argc, char** argv) {
  tallyx::Screen screen;
  tallyx::TerminalView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  const std::string logPath = tallyx::commandTail(argc, argv);
  return tallyx::runProgram("TALLYX", console, [&] {
    return tallyx::reporter::runReporter(logPath, console, tallyx::systemDisk());
  });
}
