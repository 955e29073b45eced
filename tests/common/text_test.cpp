/*
 * Checks the text helpers that turn stored, fixed-width text into numbers, dates, capitals and
 * trimmed or padded strings, and the table that shows code page 437 bytes as UTF-8 glyphs. Each
 * test calls one function with literal inputs and shares no state with the others.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include "common/cp437.h"

namespace tallyx {
namespace {

TEST(NumericValue, ReadsSignDigitsAndOnePoint) {
  // Reading stops at the first character that does not fit: "12-22" gives 12, "1.5.3" gives 1.5,
  // and "- 3" gives 0 because a blank may not follow the sign.
  const std::pair<std::string, double> cases[] = {
      {"12", 12},      {"  12-22", 12}, {"-5x", -5},   {" +7", 7},   {"1.5.3", 1.5},
      {"abc", 0},      {"", 0},         {".", 0},      {"-", 0},     {"1e5", 1},
      {"1 2", 1},      {".25", 0.25},   {"007", 7},    {"- 3", 0},   {std::string("\0\0", 2), 0},
      {"2026", 2026},  {"12.", 12},     {"-0.5", -0.5}};
  for (const auto& [text, value] : cases) EXPECT_EQ(numericValue(text), value) << text;
}

TEST(BlankDate, FirstTwoCharactersBelowOneMeanUnset) {
  EXPECT_TRUE(isUnsetDate(std::string(10, '\0')));
  EXPECT_TRUE(isUnsetDate("          "));
  EXPECT_TRUE(isUnsetDate("00-00-0000"));
  EXPECT_FALSE(isUnsetDate("01-01-1994"));
  EXPECT_FALSE(isUnsetDate("12-22-2026"));
}

TEST(UpperCase, TurnsAsciiAndCp437LettersIntoCapitals) {
  // ä ö ü é ñ å ç and their capitals Ä Ö Ü É Ñ Å Ç in code page 437.
  const std::string lower = "abc xyz \x84\x94\x81\x82\xA4\x86\x87 1:,\x98\xE1";
  // \x98 (ÿ) and \xE1 (ß) have no capital in the code page, so they stay as they are.
  const std::string upper = "ABC XYZ \x8E\x99\x9A\x90\xA5\x8F\x80 1:,\x98\xE1";
  EXPECT_EQ(upperCase(lower), upper);
}

TEST(FixedWidth, FillsWithBlanksOrCuts) {
  EXPECT_EQ(fixedWidth("ab", 5), "ab   ");
  EXPECT_EQ(fixedWidth("abcdef", 3), "abc");
  EXPECT_EQ(fixedWidth("", 2), "  ");
}

TEST(Trim, RemovesBlanksOnly) {
  // The zero byte is no blank and stops the trimming. The explicit length keeps the literal from
  // ending at it.
  EXPECT_EQ(trimTrailingBlanks(std::string("ab \0  ", 6)), std::string("ab \0", 4));
  EXPECT_EQ(trimTrailingBlanks("   "), "");
  EXPECT_EQ(trimLeadingBlanks("   B/X.TXT "), "B/X.TXT ");
}

TEST(Cp437, ShowsControlBytesAsGlyphs) {
  EXPECT_EQ(cp437Glyph(0x1B), "←");
  EXPECT_EQ(cp437Glyph(7), "•");
  EXPECT_EQ(cp437Glyph(127), "⌂");
  EXPECT_EQ(cp437Glyph(175), "»");
  EXPECT_EQ(cp437Glyph(254), "■");
  std::string boxes;
  for (const char c : std::string_view("\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xC5\xB4")) {
    boxes += cp437Glyph(static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(boxes, "┌─┐│└┘├┼┤");
}

}  // namespace
}  // namespace tallyx
