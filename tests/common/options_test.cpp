#include "console/options.h"
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallyx {
namespace {

Options parse(std::vector<std::string> words) {
  words.insert(words.begin(), "PROGRAM");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), {"--no-pause"}, {"--threads"});
}

TEST(Options, LeadingWordsAreOptionsAndTheRestIsTheCommandTailAsTyped) {
  const struct {
    std::vector<std::string> words;
    bool help, version, noPause;
    std::string tail;
  } cases[] = {
      {{}, false, false, false, ""},
      {{"ACTIVITY.LOG"}, false, false, false, "ACTIVITY.LOG"},
      {{"--help"}, true, false, false, ""},
      {{"--version"}, false, true, false, ""},
      {{"--no-pause", "c:\\wildcat\\activity.log"}, false, false, true, "c:\\wildcat\\activity.log"},
      {{"--no-pause", "--help"}, true, false, true, ""},
      // "--" ends the options: what follows is the tail even when it looks like one.
      {{"--", "--odd-name.log"}, false, false, false, "--odd-name.log"},
      {{"--no-pause", "--", "--help"}, false, false, true, "--help"},
      {{"--", "--"}, false, false, false, "--"},
      // The first other word starts the tail; what follows it belongs to the file name.
      {{"my", "log", "--help"}, false, false, false, "my log --help"},
      {{"ACTIVITY.LOG", "--no-pause"}, false, false, false, "ACTIVITY.LOG --no-pause"},
      // A word that is no option of the program is the tail, as the Part's run takes it.
      {{"--odd-name.log"}, false, false, false, "--odd-name.log"},
      {{"-h"}, false, false, false, "-h"},
      {{"--HELP"}, false, false, false, "--HELP"},
      {{"  A/BULL3.SCR "}, false, false, false, "A/BULL3.SCR "},
      {{"--", "   "}, false, false, false, ""},
  };
  for (const auto& c : cases) {
    std::string typed;
    for (const std::string& word : c.words) typed += "[" + word + "]";
    const Options options = parse(c.words);
    EXPECT_EQ(options.help, c.help) << typed;
    EXPECT_EQ(options.version, c.version) << typed;
    EXPECT_EQ(options.has("--no-pause"), c.noPause) << typed;
    EXPECT_EQ(options.tail, c.tail) << typed;
  }
}

TEST(Options, AValuedOptionTakesTheNextWordWhateverItIs) {
  const struct {
    std::vector<std::string> words;
    std::optional<std::string> threads;
    bool noPause;
    std::string tail;
  } cases[] = {
      {{"ACTIVITY.LOG"}, std::nullopt, false, "ACTIVITY.LOG"},
      {{"--threads", "4", "ACTIVITY.LOG"}, "4", false, "ACTIVITY.LOG"},
      {{"--no-pause", "--threads", "2", "--", "--x.log"}, "2", true, "--x.log"},
      // The last one given holds; the value is the next word even when it looks like an option.
      {{"--threads", "2", "--threads", "7", "A.LOG"}, "7", false, "A.LOG"},
      {{"--threads", "--no-pause", "A.LOG"}, "--no-pause", false, "A.LOG"},
      // Missing at the end: an empty value, and no tail.
      {{"--no-pause", "--threads"}, "", true, ""},
      // Behind the first other word it belongs to the file name.
      {{"A.LOG", "--threads", "3"}, std::nullopt, false, "A.LOG --threads 3"},
  };
  for (const auto& c : cases) {
    std::string typed;
    for (const std::string& word : c.words) typed += "[" + word + "]";
    const Options options = parse(c.words);
    const auto threads = options.value("--threads");
    EXPECT_EQ(threads ? std::optional<std::string>(*threads) : std::nullopt, c.threads) << typed;
    EXPECT_EQ(options.has("--no-pause"), c.noPause) << typed;
    EXPECT_EQ(options.tail, c.tail) << typed;
  }
}

TEST(Options, HelpAndVersionAreAnsweredAndNothingElseIs) {
  const std::string usage = "Usage: PROGRAM LOG\n";
  EXPECT_EQ(informationAsked(parse({"--help"}), "TALLYX", usage), usage);
  EXPECT_EQ(informationAsked(parse({"--version", "--help"}), "TALLYX", usage), usage);
  const auto version = informationAsked(parse({"--version"}), "TLYX-RPT", usage);
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->substr(0, version->find('\n')), "TLYX-RPT (Tallyx) 1.0");
  EXPECT_NE(version->find("Tallyx Developers"), std::string::npos);
  EXPECT_EQ(informationAsked(parse({"ACTIVITY.LOG"}), "TALLYX", usage), std::nullopt);
  EXPECT_EQ(informationAsked(parse({"--", "--help"}), "TALLYX", usage), std::nullopt);
}

// A leading word that begins with "--" and is no option is a mistyped option, not a name;
// the program says so. "--" still lets such a name through.
TEST(Options, AnUnknownLeadingDoubleDashWordIsNamed) {
  const struct {
    std::vector<std::string> words;
    std::string unknown;
  } cases[] = {
      {{"--nopause", "ACTIVITY.LOG"}, "--nopause"},
      {{"--no-pause", "--odd-name.log"}, "--odd-name.log"},
      {{"--HELP"}, "--HELP"},
      {{"--", "--odd-name.log"}, ""},
      {{"ACTIVITY.LOG", "--no-pause"}, ""},
      {{"-h"}, ""},
      {{"--no-pause", "ACTIVITY.LOG"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.words).unknown, c.unknown) << c.words.front();
  EXPECT_EQ(unknownOptionNotice("TALLYX", "--nopause"),
            "--nopause is not an option of TALLYX (for a name that begins so, put -- in front); "
            "nothing was written");
}

// "/?" can name no DOS file: TALLYX and TLYX-SET answer it with their usage; TLYX-RPT leaves
// it to its command tail, which shows its help screen.
TEST(Options, SlashQuestionAsksForTheUsageWhereTheProgramSaysSo) {
  const std::string usage = "Usage: PROGRAM LOG\n";
  EXPECT_EQ(informationAsked(parse({"/?"}), "TALLYX", usage, DosHelp::Usage), usage);
  EXPECT_EQ(informationAsked(parse({"/? "}), "TALLYX", usage, DosHelp::Usage), usage);
  EXPECT_EQ(informationAsked(parse({"--no-pause", "/?"}), "TALLYX", usage, DosHelp::Usage), usage);
  EXPECT_EQ(informationAsked(parse({"/?"}), "TLYX-RPT", usage), std::nullopt);
  EXPECT_EQ(parse({"/?"}).tail, "/?");
  EXPECT_EQ(informationAsked(parse({"--", "/?"}), "TALLYX", usage, DosHelp::Usage), std::nullopt);
  EXPECT_EQ(informationAsked(parse({"/?x"}), "TALLYX", usage, DosHelp::Usage), std::nullopt);
  EXPECT_EQ(informationAsked(parse({"A/?"}), "TALLYX", usage, DosHelp::Usage), std::nullopt);
}

// The line a refusal suggests is copied into a shell: each word must come back as typed,
// a path's blanks (trailing ones too) and the shell's own characters included.
TEST(CommandLine, TheTypedCommandKeepsEveryWordQuotedForTheShellWhereNeeded) {
  const struct {
    std::vector<std::string> words;
    std::string command;
  } cases[] = {
      {{}, "TALLYX"},
      {{"ACTIVITY.LOG"}, "TALLYX ACTIVITY.LOG"},
      {{"--no-pause", "--threads", "4", "/bbs/wildcat/ACTIVITY.LOG"},
       "TALLYX --no-pause --threads 4 /bbs/wildcat/ACTIVITY.LOG"},
      {{"my log "}, "TALLYX 'my log '"},
      {{"my", "log"}, "TALLYX my log"},
      {{" "}, "TALLYX ' '"},
      {{""}, "TALLYX ''"},
      {{"it's.log"}, "TALLYX 'it'\\''s.log'"},
      {{"$HOME/x", "a*b", "~/log", "a;b", "x\"y", "tab\there"},
       "TALLYX '$HOME/x' 'a*b' '~/log' 'a;b' 'x\"y' 'tab\there'"},
      {{"--", "-a,b+c=d@e%f:g_h"}, "TALLYX -- -a,b+c=d@e%f:g_h"},
      {{"\x84"}, "TALLYX '\x84'"},  // a byte outside ASCII: quoted, never dropped
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "/usr/bin/TALLYX");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    EXPECT_EQ(typedCommand("TALLYX", static_cast<int>(argv.size()), argv.data()), c.command)
        << c.command;
  }
}

}  // namespace
}  // namespace tallyx
