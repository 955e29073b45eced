/*
 * Splits the upper-cased command tail after its second character: " b/out.txt" gives ASCII and
 * "OUT.TXT".
 */
#include "creator/command.h"

#include "common/text.h"

namespace tallyx::creator {
namespace {

constexpr std::size_t kSwitchLength = 2;

}  // namespace

std::optional<CreatorCommand> parseCommand(std::string_view commandTail) {
  const std::string text = upperCase(trimLeadingBlanks(commandTail));
  // Guarantees a path of at least one character and keeps both substr calls in range; a bare "A/"
  // is refused here.
  if (text.size() <= kSwitchLength) return std::nullopt;
  const std::string_view switchText = std::string_view(text).substr(0, kSwitchLength);
  const std::string path = text.substr(kSwitchLength);
  if (switchText == "A/") return CreatorCommand{RenderMode::Ansi, path};
  if (switchText == "B/") return CreatorCommand{RenderMode::Ascii, path};
  return std::nullopt;
}

}  // namespace tallyx::creator
