// What a Windows console hands the programs, read the PC's way: its key events and its raw
// command line. Both are plain functions, tested on every platform.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "console/console_key.h"
#include "platform/raw_command_line.h"

namespace tallyx {
namespace {

struct KeyEventCase {
  const char* what;
  std::uint8_t character;
  std::uint8_t scanCode;
  std::optional<Key> expected;
};

class ConsoleKeys : public ::testing::TestWithParam<KeyEventCase> {};

TEST_P(ConsoleKeys, AreThePcKeys) {
  const KeyEventCase& c = GetParam();
  EXPECT_EQ(consoleKey(c.character, c.scanCode), c.expected) << c.what;
}

// Scan codes of the PC keyboard: A 30, Escape 1, Backspace 14, Tab 15, Enter 28, F1 59 to
// F10 68, Up 72, Down 80, F11 87; Ctrl 29, left Shift 42, Alt 56, Caps Lock 58.
INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleKeys,
    ::testing::Values(KeyEventCase{"a letter", 'a', 30, Key::plain('a')},
                      KeyEventCase{"a CP437 letter", 0x82, 18, Key::plain(0x82)},
                      KeyEventCase{"F10", 0, 68, Key::extended(68)},
                      KeyEventCase{"F1", 0, 59, Key::extended(59)},
                      KeyEventCase{"Up", 0, 72, Key::extended(72)},
                      KeyEventCase{"Down", 0, 80, Key::extended(80)},
                      KeyEventCase{"F11, which the programs do not know", 0, 87, Key::extended(87)},
                      KeyEventCase{"Escape with its character", 27, 1, Key::plain(27)},
                      KeyEventCase{"Escape without one", 0, 1, Key::plain(27)},
                      KeyEventCase{"Backspace without one", 0, 14, Key::plain(8)},
                      KeyEventCase{"Tab without one", 0, 15, Key::plain(9)},
                      KeyEventCase{"Enter without one", 0, 28, Key::plain(13)},
                      KeyEventCase{"Ctrl-A", 1, 30, Key::plain(1)},
                      KeyEventCase{"Ctrl alone", 0, 29, std::nullopt},
                      KeyEventCase{"Shift alone", 0, 42, std::nullopt},
                      KeyEventCase{"Alt alone", 0, 56, std::nullopt},
                      KeyEventCase{"Caps Lock", 0, 58, std::nullopt}),
    [](const auto& generated) {
      std::string name;
      for (const char* p = generated.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

struct CommandLineCase {
  const char* line;
  const char* tail;
  int options = 0;  // words of the program's own options in front of the tail
};

TEST(RawCommandLine, GivesTheTailBehindTheProgramsNameBlanksAsTyped) {
  const CommandLineCase cases[] = {
      {"TALLYX.EXE C:\\WILDCAT\\ACTIVITY.LOG", "C:\\WILDCAT\\ACTIVITY.LOG"},
      {"TLYX-RPT.EXE   A/C:\\BBS\\MY  BULL.SCR", "A/C:\\BBS\\MY  BULL.SCR"},
      {"TALLYX.EXE LOG ", "LOG "},
      {"\"C:\\Program Files\\Tallyx\\TALLYX.EXE\" ACTIVITY.LOG", "ACTIVITY.LOG"},
      {"C:\\\"odd dir\"\\TALLYX.EXE x", "x"},
      {"TALLYX.EXE \"ACTIVITY.LOG\"", "\"ACTIVITY.LOG\""},
      {"TALLYX.EXE\tLOG", "LOG"},
      {"TALLYX.EXE", ""},
      {"TALLYX.EXE    ", ""},
      {"", ""},
      {"TALLYX.EXE --no-pause  MY  LOG", "MY  LOG", 1},
      {"TALLYX.EXE --no-pause -- --odd.log ", "--odd.log ", 2},
      {"TLYX-RPT.EXE --", "", 1},
  };
  for (const CommandLineCase& c : cases) {
    EXPECT_EQ(tailOfRawCommandLine(c.line, c.options), c.tail) << c.line;
  }
}

}  // namespace
}  // namespace tallyx
