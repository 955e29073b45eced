/*
 * Runs a program's body between taking the terminal and giving it back, and turns whatever the
 * body throws into an exit status and one line on standard error. The standard descriptors come
 * first, then the restore handlers, the size check and quiet mode. Afterwards the display is
 * finished and the terminal restored before anything is said, so that the lines do not land in the
 * picture.
 */
#include "console/program.h"

#include <cstdio>
#include <string>

#include "common/refusal.h"
#include "console/keyboard.h"
#include "console/terminal_guard.h"
#include "platform/file.h"

namespace tallyx {
namespace {

void say(const std::string& line) {
  // runProgram() passes its report on unconditionally, and that is empty when the body threw
  // nothing.
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

Ending endingOf(std::string_view name, const std::exception_ptr& failure) {
  const std::string program(name);
  try {
    // Rethrowing lets the catch clauses sort the failure by type. The first match wins, so
    // std::exception must stay behind the more specific types.
    std::rethrow_exception(failure);
  } catch (const FileError& error) {
    return {ExitStatus::FileError, errorReport(name, error)};
  } catch (const InputEnded&) {
    return {ExitStatus::InputEnded, program + ": input ended, nothing saved"};
  } catch (const Refusal& refusal) {
    return {ExitStatus::Refused, program + ": " + refusal.what()};
  } catch (const std::exception& error) {
    return {ExitStatus::Failure, program + ": " + error.what()};
  } catch (...) {
    return {ExitStatus::Failure, program + ": unknown failure"};
  }
}

std::string tooSmallReport(std::string_view name) {
  return std::string(name) + ": the terminal must be at least 80 x 25";
}

ExitStatus runProgram(std::string_view name, Console& console,
                      const std::function<ExitStatus()>& body, ScreenUse screenUse,
                      const Notices& notices) {
  if (!openStandardDescriptors(systemDisk())) {
    say(std::string(name) + ": cannot open /dev/null for a closed standard descriptor");
    return ExitStatus::Failure;
  }
  installTerminalRestore();
  if (screenUse == ScreenUse::Required && console.display.tooSmall()) {
    say(tooSmallReport(name));
    return ExitStatus::TerminalTooSmall;
  }
  enterQuietMode();
  Ending ending{ExitStatus::Done, {}};
  try {
    ending.status = body();
  } catch (...) {
    ending = endingOf(name, std::current_exception());
  }
  console.display.finish(console.screen);
  restoreTerminal();
  // Reached by an Optional run that went on regardless, and by a Required one if the answer
  // changed meanwhile; the exit status is not affected.
  if (console.display.tooSmall()) say(tooSmallReport(name));
  for (const std::string& notice : notices) say(std::string(name) + ": " + notice);
  say(ending.report);
  return ending.status;
}

}  // namespace tallyx
