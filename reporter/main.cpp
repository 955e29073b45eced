// TALLYX: counts the board's activity log into Tallyx.dat behind a live progress screen.

#include "command_line.h"
#include "console.h"
#include "disk.h"
#include "program.h"
#include "reporter_run.h"
#include "terminal_view.h"

int main(int argc, char** argv) {
  tallyx::Screen screen;
  tallyx::TerminalView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  const std::string logPath = tallyx::commandTail(argc, argv);
  return tallyx::runProgram("TALLYX", console, [&] {
    return tallyx::runReporter(logPath, console, tallyx::systemDisk());
  });
}
