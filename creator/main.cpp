#include "command_line.h"
#include "console.h"
#include "disk.h"
#include "program.h"
#include "run_flow.h"
#include "terminal_view.h"

int main(int argc, char** argv) {
  tallyx::Screen screen;
  tallyx::TerminalView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  return tallyx::runProgram("TLYX-RPT", console, [&] {
    return tallyx::runCreator(tallyx::commandTail(argc, argv), console, tallyx::systemDisk());
  });
}
