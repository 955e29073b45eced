#pragma once
// The conventions of a Linux tool in front of a DOS command tail: --help and --version are
// answered on standard output without touching a file or the terminal, a program may have
// switches of its own, and "--" ends them, so that what follows is the command tail even
// when it begins with "--". Only the leading words are options; the first other word starts
// the command tail, which keeps its meaning as the DOS program had it.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyx {

struct Options {
  bool help = false;
  bool version = false;
  // The command line is "/?" alone, as a DOS user asks for the usage; no DOS name holds "?".
  bool dosHelp = false;
  // A leading word that begins with "--" and is none of the options ("--nopause"): a mistyped
  // option, not a name, which only "--" lets through; empty when there is none.
  std::string unknown;
  std::vector<std::string_view> switches;  // the program's own switches given, in order
  // The program's own options with a value ("--threads 4"), in order; a value missing at the
  // end of the command line is empty. The values are copies: the options outlive the words.
  std::vector<std::pair<std::string_view, std::string>> values;
  std::string tail;  // the command tail behind the options

  bool has(std::string_view name) const;
  // The value the option was last given; none when it was not.
  std::optional<std::string_view> value(std::string_view name) const;
};

// `known` are the program's own switches ("--no-pause"), `valued` its options that take the
// next word as their value ("--threads").
Options parseOptions(int argc, char** argv, std::initializer_list<std::string_view> known = {},
                     std::initializer_list<std::string_view> valued = {});

// "NAME (Tallyx) VERSION" and the copyright, as --version prints them.
std::string versionText(std::string_view name);

// Whether "/?" asks for the usage (TALLYX, TLYX-SET) or is left to the command tail, where
// TLYX-RPT answers it with its help screen.
enum class DosHelp { Usage, Tail };

// What --help or --version print, when one was given; the program then ends with 0.
std::optional<std::string> informationAsked(const Options& options, std::string_view name,
                                            std::string_view usage,
                                            DosHelp dosHelp = DosHelp::Tail);

// What is said (after the name) of a leading word that is no option.
std::string unknownOptionNotice(std::string_view name, std::string_view word);

}  // namespace tallyx
