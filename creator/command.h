#pragma once
// The creator's command line: a switch for the kind of bulletin, then its path.

#include <optional>
#include <string>
#include <string_view>

#include "creator/rendering.h"

namespace tallyx::creator {

struct CreatorCommand {
  RenderMode mode;
  std::string path;  // in capitals, as the whole command text is
};

// "A/" (ANSI) or "B/" (ASCII), in either case, directly followed by at least one character
// of path; anything else is not a command.
std::optional<CreatorCommand> parseCommand(std::string_view commandTail);

}  // namespace tallyx::creator
