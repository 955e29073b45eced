#include "common/command_line.h"
#include "common/console.h"
#include "common/disk.h"
#include "common/program.h"
#include "creator/run_flow.h"
#include "common/terminal_view.h"

int main(int argc, char** argv) {
  tallyx::Screen screen;
  tallyx::TerminalView view;
  tallyx::SystemClock clock;
  tallyx::Console console{screen, view, clock};
  return tallyx::runProgram("TLYX-RPT", console, [&] {
    return tallyx::creator::runCreator(tallyx::commandTail(argc, argv), console, tallyx::systemDisk());
  });
}
