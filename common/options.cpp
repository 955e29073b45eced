/*
 * Splits a command line into the program's own options, taken from the front, and the tail, which
 * starts at the first word that is none of them. parseOptions() fills an Options, has() and
 * value() look names up in it, and informationAsked() answers a help or version request, help
 * first.
 */
#include "common/options.h"

#include <algorithm>

#include "common/command_line.h"

namespace tallyx {

bool Options::has(std::string_view name) const {
  return std::find(switches.begin(), switches.end(), name) != switches.end();
}

std::optional<std::string_view> Options::value(std::string_view name) const {
  std::optional<std::string_view> last;
  for (const auto& [option, given] : values) {
    // No early exit: an option given twice counts with its last value.
    if (option == name) last = given;
  }
  return last;
}

Options parseOptions(int argc, char** argv, std::initializer_list<std::string_view> known,
                     std::initializer_list<std::string_view> valued) {
  Options options;
  int word = 1;
  for (; word < argc; ++word) {
    const std::string_view text = argv[word];
    if (text == "--") {
      // Stepped over, so that "-- --help" leaves "--help" as the tail.
      ++word;
      break;
    }
    if (text == "--help") {
      options.help = true;
    } else if (text == "--version") {
      options.version = true;
    } else if (const auto* own = std::find(known.begin(), known.end(), text); own != known.end()) {
      options.switches.push_back(*own);
    } else if (const auto* option = std::find(valued.begin(), valued.end(), text);
               option != valued.end()) {
      const bool given = word + 1 < argc;
      if (given) ++word;
      // The next word is taken whatever it looks like, even "--"; an option that ends the line
      // gets an empty value, not none.
      options.values.emplace_back(*option, given ? std::string_view(argv[word]) : "");
    } else {
      break;
    }
  }
  options.tail = commandTail(argc, argv, word);
  return options;
}

std::string versionText(std::string_view name) {
  return std::string(name) + " (Tallyx) " TALLYX_VERSION "\n"
         "Copyright (c) 2026 Tallyx Developers\n"
         "This is free software under the MIT License: there is NO WARRANTY.\n";
}

std::optional<std::string> informationAsked(const Options& options, std::string_view name,
                                            std::string_view usage) {
  if (options.help) return std::string(usage);
  if (options.version) return versionText(name);
  return std::nullopt;
}

}  // namespace tallyx
