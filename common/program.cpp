#include "common/program.h"

#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/file.h"
#include "common/terminal_guard.h"

namespace tallyx {

int runProgram(std::string_view name, Console& console, const std::function<int()>& body) {
  installTerminalRestore();
  int status = kExitDone;
  std::string report;
  try {
    status = body();
  } catch (const FileError& error) {
    report = errorReport(name, error);
    status = kExitFileError;
  }
  console.display.finish(console.screen);
  restoreTerminal();
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return status;
}

}  // namespace tallyx
