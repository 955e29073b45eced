/*
 * Rebuilds command text from argv, either joined with blanks for the program to read or quoted
 * word by word for a shell.
 */
#include "platform/command_line.h"

#include "common/text.h"

namespace tallyx {

std::string joinedArguments(int argc, char** argv, int first) {
  std::string tail;
  for (int i = first; i < argc; ++i) {
    if (i > first) tail += ' ';
    tail += argv[i];
  }
  return std::string(trimLeadingBlanks(tail));
}

std::string shellQuoted(std::string_view word) {
  constexpr std::string_view kPlain = "-_./:,+=@%";
  const auto plain = [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kPlain.find(c) != std::string_view::npos;
  };
  // An empty word starts out as not bare, so it becomes '' and stays a word.
  bool bare = !word.empty();
  for (const char c : word) bare = bare && plain(c);
  if (bare) return std::string(word);
  std::string quoted = "'";
  // A quote closes the quoted stretch, follows escaped and opens a new one: it's becomes
  // 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string typedCommand(std::string_view name, int argc, char** argv) {
  std::string command(name);
  for (int i = 1; i < argc; ++i) {
    command += ' ';
    command += shellQuoted(argv[i]);
  }
  return command;
}

}  // namespace tallyx
