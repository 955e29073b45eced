#include "common/raw_command_line.h"

namespace tallyx {

std::string tailOfRawCommandLine(std::string_view line) {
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
  const std::size_t start = line.find_first_not_of(" \t", end);
  return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

}  // namespace tallyx
