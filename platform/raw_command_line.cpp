#include "platform/raw_command_line.h"

namespace tallyx {

std::string tailOfRawCommandLine(std::string_view line, int skippedWords) {
  bool quoted = false;
  std::size_t end = 0;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    }
  }
  // A tab between the name and the tail separates them as a blank does.
  std::size_t start = line.find_first_not_of(" \t", end);
  for (int word = 0; word < skippedWords && start != std::string_view::npos; ++word) {
    start = line.find_first_not_of(" \t", line.find_first_of(" \t", start));
  }
  return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

}  // namespace tallyx
