/*
 * Splits a command line into its leading options and the tail behind them. parseOptions fills an
 * Options, which the lookups search and informationAsked turns into text; printing is left to the
 * caller.
 */
#include "console/options.h"

#include <algorithm>

#include "platform/command_line.h"

namespace tallyx {

bool Options::has(std::string_view name) const {
  return std::find(switches.begin(), switches.end(), name) != switches.end();
}

// The view points into a string held in values, so it must not outlive this Options.
std::optional<std::string_view> Options::value(std::string_view name) const {
  std::optional<std::string_view> last;
  for (const auto& [option, given] : values) {
    if (option == name) last = given;
  }
  return last;
}

Options parseOptions(int argc, char** argv, std::initializer_list<std::string_view> known,
                     std::initializer_list<std::string_view> valued) {
  Options options;
  int word = 1;
  bool ended = false;  // by "--"
  for (; word < argc; ++word) {
    const std::string_view text = argv[word];
    if (text == "--") {
      ++word;
      ended = true;
      break;
    }
    if (text == "--help") {
      options.help = true;
    } else if (text == "--version") {
      options.version = true;
    } else if (const auto* own = std::find(known.begin(), known.end(), text); own != known.end()) {
      // The view stored is the caller's from known, not the one into argv.
      options.switches.push_back(*own);
    } else if (const auto* option = std::find(valued.begin(), valued.end(), text);
               option != valued.end()) {
      // The next word is taken unchecked: "--threads --help" gives the value "--help" and asks for
      // no help.
      const bool given = word + 1 < argc;
      if (given) ++word;
      options.values.emplace_back(*option, given ? argv[word] : "");
    } else {
      // word is not advanced here, so the tail still begins with this word.
      if (text.starts_with("--")) options.unknown = text;
      break;
    }
  }
  options.tail = commandTail(argc, argv, word);
  // On Windows the tail keeps the blanks typed behind it ("TALLYX /? > NUL").
  const std::size_t typed = options.tail.find_last_not_of(' ');
  // For "/?" and two blanks, typed is 1 and two characters are compared; for a blank tail, npos +
  // 1 wraps to 0 and nothing matches.
  options.dosHelp = !ended && options.tail.substr(0, typed + 1) == "/?";
  return options;
}

std::string versionText(std::string_view name) {
  return std::string(name) + " (Tallyx) " TALLYX_VERSION "\n"
         "Copyright (c) 2026 Tallyx Developers\n"
         "This is free software under the MIT License: there is NO WARRANTY.\n";
}

std::optional<std::string> informationAsked(const Options& options, std::string_view name,
                                            std::string_view usage, DosHelp dosHelp) {
  // The usage wins over the version when both are asked for, whatever their order.
  if (options.help || (options.dosHelp && dosHelp == DosHelp::Usage)) return std::string(usage);
  if (options.version) return versionText(name);
  return std::nullopt;
}

std::string unknownOptionNotice(std::string_view name, std::string_view word) {
  return std::string(word) + " is not an option of " + std::string(name) +
         " (for a name that begins so, put -- in front); nothing was written";
}

}  // namespace tallyx
