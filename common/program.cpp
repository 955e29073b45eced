/*
 * Runs a program's body between setting up and giving back the terminal, and turns whatever it
 * throws into an exit status and a line for standard error. runProgram() checks the descriptors
 * and the screen size first, and endingOf() sorts the failure by type.
 */
#include "common/program.h"

#include <cstdio>
#include <string>

#include "common/command_line.h"
#include "common/file.h"
#include "common/keyboard.h"
#include "common/refusal.h"
#include "common/terminal_guard.h"

namespace tallyx {
namespace {

void say(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

Ending endingOf(std::string_view name, const std::exception_ptr& failure) {
  const std::string program(name);
  try {
    // Thrown again so that the handlers can choose by type; Refusal derives from std::exception
    // and must be caught ahead of it.
    std::rethrow_exception(failure);
  } catch (const FileError& error) {
    return {kExitFileError, errorReport(name, error)};
  } catch (const InputEnded&) {
    return {kExitInputEnded, program + ": input ended, nothing saved"};
  } catch (const Refusal& refusal) {
    return {kExitRefused, program + ": " + refusal.what()};
  } catch (const std::exception& error) {
    return {kExitFailure, program + ": " + error.what()};
  } catch (...) {
    return {kExitFailure, program + ": unknown failure"};
  }
}

std::string tooSmallReport(std::string_view name) {
  return std::string(name) + ": the terminal must be at least 80 x 25";
}

int runProgram(std::string_view name, Console& console, const std::function<int()>& body,
               ScreenUse screenUse) {
  // Otherwise the next file opened would take the free number, and a report to standard error
  // could land in it.
  if (!openStandardDescriptors(systemDisk())) {
    say(std::string(name) + ": cannot open /dev/null for a closed standard descriptor");
    return kExitFailure;
  }
  installTerminalRestore();
  if (screenUse == ScreenUse::Required && console.display.tooSmall()) {
    say(tooSmallReport(name));
    return kExitTerminalTooSmall;
  }
  enterQuietMode();
  Ending ending{kExitDone, {}};
  try {
    ending.status = body();
  } catch (...) {
    ending = endingOf(name, std::current_exception());
  }
  console.display.finish(console.screen);
  // Ahead of the reports, so that they print on the restored terminal.
  restoreTerminal();
  // Adds a line only; the status stays as the body or its failure set it.
  if (console.display.tooSmall()) say(tooSmallReport(name));
  say(ending.report);
  return ending.status;
}

}  // namespace tallyx
