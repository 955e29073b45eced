/*
 * Drives EditField with scripted keys on a device rig and checks what it returns, what it draws
 * and how often it sounds a tone. The field's starting text is no argument: a test writes it on
 * the rig's screen first, and the edit takes it from those cells. The table of cases goes through
 * runField, which gathers the result, the field's cells at each awaited key and the final screen;
 * the colour tests set up a rig themselves to look at single cells. The last tests call the
 * key-set and number-pattern helpers directly, without a rig.
 */
#include "setup/edit_field.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/setup/setup_rig.h"

namespace tallyx::setup {
namespace {

using namespace testkit::keys;
using testkit::DeviceRig;
using testkit::script;

constexpr int kRow = 5;
constexpr int kColumn = 10;
// Character 254 as a one-byte string, the same code the field builders pass as FillChar, so that
// it compares equal to cells read back from the screen.
const std::string kFill = "\xFE";

// The untyped rest of a field during an edit: in a field 10 wide, "Ne" is followed by fill(8).
// After the edit those cells are blanks again, not fill.
std::string fill(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kFill;
  return text;
}

// A name field as the editor screens use it.
FieldInputs textField(std::int16_t width) {
  // The four key sets add up: F1 to F4, Escape, Up and Down may end this field, while Tab, for
  // one, is refused with a tone. The two colours count only because UseColour is 1. A text field
  // still reports numbers: " -12.4x" gives the text unchanged, -12.4 and the whole value -12.
  return FieldInputs{.Row = kRow,
                     .Column = kColumn,
                     .Width = width,
                     .UseColour = 1,
                     .NormalColour = kYellow,
                     .EditColour = kBrightWhite,
                     .FillChar = 254,
                     .KeySet1 = key_set::kF1ToF3,
                     .KeySet2 = key_set::kF4,
                     .KeySet3 = key_set::kEscape,
                     .KeySet4 = key_set::kUpDown};
}

// Modes 1 to 10 allow one decimal fewer than their number: 1 takes whole numbers, 3 two decimals,
// 10 nine. Mode 11 limits neither part but still takes one point only.
FieldInputs numberField(std::int16_t width, std::int16_t mode) {
  FieldInputs inputs = textField(width);
  inputs.NumericMode = mode;
  return inputs;
}

// A question of the reset menu: yes/no, auto-exit, keys F1, Up and Down, F10.
FieldInputs yesNoField() {
  // YesNo and AutoExit depend on the width of 1; in a field 3 wide both are ignored. With them a
  // "y" becomes "Y" and ends the edit at once with exit code 0, whereas Enter gives 2 and is
  // refused while no answer is shown.
  return FieldInputs{.Row = kRow,
                     .Column = kColumn,
                     .Width = 1,
                     .UseColour = 1,
                     .NormalColour = kLightMagenta,
                     .EditColour = kBrightWhite,
                     .AutoExit = 1,
                     .YesNo = 1,
                     .FillChar = 254,
                     .KeySet1 = key_set::kF1,
                     .KeySet2 = key_set::kUpDown,
                     .KeySet3 = key_set::kF10,
                     .KeySet4 = key_set::kNone};
}

// The inputs come in by value, so the change touches a copy and each case can vary one setting of
// a common field without affecting the others.
template <typename Change>
FieldInputs with(FieldInputs inputs, Change change) {
  change(inputs);
  return inputs;
}

// What one edit leaves behind, copied out of the rig because the rig ends with runField.
struct FieldRun {
  FieldResult result;
  std::vector<std::string> seen;  // the field's cells each time a key was awaited
  Screen after;
  int tones = 0;
};

// Edits one field from start to end. The shown text is written before EditField runs, since that
// is where the edit finds the old value; it should fill the whole width, as cells beyond it would
// be read too.
FieldRun runField(const FieldInputs& inputs, const std::string& shown, const std::vector<Key>& keys) {
  DeviceRig rig;
  rig.screen.setColour(kYellow, kBlack);
  rig.screen.writeAt(inputs.Row, inputs.Column, shown);
  rig.keyboard.add(keys);
  FieldRun run;
  run.result = EditField(inputs, rig.devices);
  // The display keeps one screen for each key awaited, so the first entry is the field before any
  // key and the last is the field before the key that ended it. The closing redraw is not among
  // them; it is found in the rig's screen.
  for (const Screen& screen : rig.display.presented) {
    run.seen.push_back(screen.textAt(inputs.Row, inputs.Column, inputs.Width));
  }
  run.after = rig.screen;
  run.tones = rig.speaker.tones;
  // An edit that ends too early could still give the expected text, so keys left over fail the
  // case as well.
  EXPECT_TRUE(rig.keyboard.keys.empty()) << "the edit ended before every key was used";
  return run;
}

// One row of the table. Text and finalCells differ where the closing redraw formats the value:
// typing "5" in a number field 2 wide returns "5" but draws " 5", and "1." in mode 3 draws "
// 1.00". Tones counts the refused keys, one tone for each.
struct FieldCase {
  const char* name;
  FieldInputs inputs;
  std::string shown;
  std::vector<Key> keys;
  std::string text;
  std::int16_t exitCode;
  std::int64_t whole;
  double real;
  std::string finalCells;
  int tones;
  std::vector<std::string> seen = {};  // checked when given
};

// GoogleTest finds this by argument-dependent lookup and prints a failed case by its name instead
// of dumping the bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class EditFieldCases : public ::testing::TestWithParam<FieldCase> {};

// Checks every case against its row. In TwoDecimalsLimitBothParts the width of 6 leaves 3 whole
// digits beside the point and 2 decimals, so of "1234", ".", "456", "." the 4, the 6 and the
// second point are refused: three tones, text "123.45", whole value 123. In
// DecimalValueRoundsToWhole the 6 of "2.756" is refused, and the remaining 2.75 rounds to 3.
TEST_P(EditFieldCases, GivesTextExitCodeValuesAndFinalDrawing) {
  const FieldCase& c = GetParam();
  const FieldRun run = runField(c.inputs, c.shown, c.keys);
  EXPECT_EQ(run.result.Text, c.text);
  EXPECT_EQ(run.result.ExitCode, c.exitCode);
  EXPECT_EQ(run.result.WholeValue, c.whole);
  // Compares within a few units in the last place, as a value read from decimal digits need not be
  // exact in binary.
  EXPECT_DOUBLE_EQ(run.result.RealValue, c.real);
  EXPECT_EQ(run.after.textAt(c.inputs.Row, c.inputs.Column, c.inputs.Width), c.finalCells);
  EXPECT_EQ(run.tones, c.tones);
  if (!c.seen.empty()) {
    EXPECT_EQ(run.seen, c.seen);
  }
}

// Ten characters, padded to the width of the field it is shown in, so that leaving it untouched
// returns it with its trailing blanks.
const std::string kOld = "Old name  ";

// The cases are laid out one to a row or two, as a table reads.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    KeySequences, EditFieldCases,
    ::testing::Values(
        FieldCase{"EnterAtOnceKeepsTheShownText", textField(10), kOld, script({kEnter}), kOld, 2, 0, 0,
                  kOld, 0, {kOld}},
        FieldCase{"UpAtOnceKeepsTheShownText", textField(10), kOld, script({kUp}), kOld, 1, 0, 0, kOld, 0},
        FieldCase{"TypingStartsFromEmpty", textField(10), kOld, script({"New", kEnter}), "New", 2, 0, 0,
                  "New       ", 0, {kOld, "N" + fill(9), "Ne" + fill(8), "New" + fill(7)}},
        FieldCase{"ErasingAllTypedShowsTheOldTextAgain", textField(10), kOld,
                  script({"ab", kBackspace, kBackspace, kEnter}), kOld, 2, 0, 0, kOld, 0,
                  {kOld, "a" + fill(9), "ab" + fill(8), "a" + fill(9), kOld}},
        FieldCase{"BlankNameShowsFillCharacters", textField(10), "          ", script({kEnter}),
                  "          ", 2, 0, 0, "          ", 0, {fill(10)}},
        FieldCase{"SingleBlankIsTheWayToErase", textField(10), kOld, script({" ", kEnter}), " ", 2, 0, 0,
                  "          ", 0, {kOld, " " + fill(9)}},
        FieldCase{"FullFieldRefusesMore", textField(3), "xyz", script({"abcd", kEnter}), "abc", 2, 0, 0,
                  "abc", 1},
        FieldCase{"ControlCharactersAndEmptyBackspaceRefused", textField(5), "hello",
                  script({kTab, Key::plain(200), Key::plain(127), Key::plain(7), kBackspace, kEnter}),
                  "hello", 2, 0, 0, "hello", 5},
        FieldCase{"TextValueIsReadAsANumber", textField(7), "       ", script({" -12.4x", kEnter}),
                  " -12.4x", 2, -12, -12.4, " -12.4x", 0},
        FieldCase{"WholeNumberTakesTwoDigitsOnly", numberField(2, 1), " 0",
                  script({"123", "a", ".", kEnter}), "12", 2, 12, 12, "12", 3,
                  {fill(2), "1" + kFill, "12", "12", "12", "12"}},
        FieldCase{"WholeNumberIsDrawnRightAligned", numberField(2, 1), " 0", script({"5", kEnter}), "5", 2,
                  5, 5, " 5", 0},
        FieldCase{"NonZeroNumberStaysVisible", numberField(2, 1), " 7", script({kEnter}), " 7", 2, 7, 7,
                  " 7", 0, {" 7"}},
        FieldCase{"TwoDecimalsLimitBothParts", numberField(6, 3), "  0.00",
                  script({"1234", ".", "456", ".", kEnter}), "123.45", 2, 123, 123.45, "123.45", 3},
        FieldCase{"SecondPointAlwaysRefused", numberField(6, 3), "  0.00", script({"1", ".", ".", kEnter}),
                  "1.", 2, 1, 1, "  1.00", 1},
        FieldCase{"DecimalValueRoundsToWhole", numberField(6, 3), "  0.00", script({"2.756", kEnter}),
                  "2.75", 2, 3, 2.75, "  2.75", 1},
        FieldCase{"OneDecimalLeavesTwoWholeDigitsInFour", numberField(4, 2), " 0.0",
                  script({"123", ".", "46", kEnter}), "12.4", 2, 12, 12.4, "12.4", 2},
        FieldCase{"NineDecimalsModeTen", numberField(12, 10), "           0",
                  script({"12.", "123456789", "0", kEnter}), "12.123456789", 2, 12, 12.123456789,
                  "12.123456789", 1},
        FieldCase{"FreeNumberHasNoDigitLimits", numberField(6, 11), "     0", script({"123456", kEnter}),
                  "123456", 2, 123456, 123456, "123456", 0},
        FieldCase{"FreeNumberTakesOnePoint", numberField(6, 11), "     0", script({"1.5.7", kEnter}),
                  "1.57", 2, 2, 1.57, "  1.57", 1},
        FieldCase{"YesNoTakesLowerCaseAndEndsAtOnce", yesNoField(), "N", script({"y"}), "Y", 0, 0, 0, "Y", 0,
                  {"N"}},
        FieldCase{"YesNoRefusesOtherCharacters", yesNoField(), "N", script({"x1 ", "n"}), "N", 0, 0, 0, "N",
                  3},
        FieldCase{"YesNoEnterLeavesAShownAnswer", yesNoField(), "Y", script({kEnter}), "Y", 2, 0, 0, "Y", 0},
        FieldCase{"YesNoEnterRefusedWithoutAnswer", yesNoField(), " ", script({kEnter, "Y"}), "Y", 0, 0, 0,
                  "Y", 1, {kFill, kFill}},
        FieldCase{"DisallowedFunctionKeyRefused",
                  with(textField(5), [](FieldInputs& f) { f.KeySet1 = 36, f.KeySet2 = 21, f.KeySet3 = 0, f.KeySet4 = 0; }),
                  "hello", script({kF5, kF1}), "hello", 11, 0, 0, "hello", 1},
        FieldCase{"EscapeRefusedWhenNotAllowed",
                  with(textField(5), [](FieldInputs& f) { f.KeySet2 = 0, f.KeySet3 = 0, f.KeySet4 = 0; }),
                  "hello", script({kEscape, kF3}), "hello", 13, 0, 0, "hello", 1},
        FieldCase{"EscapeAllowed", textField(5), "hello", script({"ab", kEscape}), "ab", 21, 0, 0, "ab   ", 0},
        FieldCase{"EnterEndsEvenWithoutDownAllowed",
                  with(textField(5), [](FieldInputs& f) { f.KeySet2 = 0, f.KeySet3 = 0, f.KeySet4 = 0; }),
                  "hello", script({kDown, kEnter}), "hello", 2, 0, 0, "hello", 1},
        FieldCase{"UpperCaseConvertsLetters", with(textField(5), [](FieldInputs& f) { f.UpperCase = 1; }),
                  "hello", script({"ab1", kEnter}), "AB1", 2, 0, 0, "AB1  ", 0},
        FieldCase{"YesNoIgnoredInWideField", with(textField(3), [](FieldInputs& f) { f.YesNo = 1; }), "abc",
                  script({"xy", kEnter}), "xy", 2, 0, 0, "xy ", 0},
        FieldCase{"AutoExitOnlyInWidthOne", with(textField(3), [](FieldInputs& f) { f.AutoExit = 1; }),
                  "abc", script({"q", kEnter}), "q", 2, 0, 0, "q  ", 0},
        FieldCase{"AutoExitInWidthOneText", with(textField(1), [](FieldInputs& f) { f.AutoExit = 1; }), "a",
                  script({"q"}), "q", 0, 0, 0, "q", 0},
        FieldCase{"FillCharacterDefaultsTo254",
                  with(textField(4), [](FieldInputs& f) { f.FillChar = 0; }), "    ", script({"x", kEnter}),
                  "x", 2, 0, 0, "x   ", 0, {fill(4), "x" + fill(3)}},
        FieldCase{"OwnFillCharacter", with(textField(4), [](FieldInputs& f) { f.FillChar = '_'; }), "    ",
                  script({"x", kEnter}), "x", 2, 0, 0, "x   ", 0, {"____", "x___"}},
        FieldCase{"WithoutColoursTheFieldShowsFillUntilTyped",
                  with(textField(3), [](FieldInputs& f) { f.UseColour = 0; }), "abc", script({kEnter}), "abc",
                  2, 0, 0, "abc", 0, {fill(3)}}),
    [](const ::testing::TestParamInfo<FieldCase>& generated) { return std::string(generated.param.name); });
// clang-format on

TEST(EditField, DrawsInTheEditColourThenTheNormalColourOnItsBackground) {
  // Only the background is changed; the foreground still goes from the edit colour to the normal
  // one.
  const FieldInputs inputs = with(textField(5), [](FieldInputs& f) { f.Background = kBlue; });
  DeviceRig rig;
  rig.screen.setColour(kYellow, kBlack);
  rig.screen.writeAt(kRow, kColumn, "hello");
  rig.keyboard.add(script({"a", kEnter}));
  EditField(inputs, rig.devices);
  // Two keys, two awaited screens. The size is asserted first because both are indexed below.
  ASSERT_EQ(rig.display.presented.size(), 2u);
  EXPECT_TRUE(testkit::coloured(rig.display.presented[0], kRow, kColumn, 5, kBrightWhite, kBlue));
  EXPECT_TRUE(testkit::coloured(rig.display.presented[1], kRow, kColumn, 5, kBrightWhite, kBlue));
  // The change to the normal colour comes after the last key, so it shows in the rig's screen and
  // in neither of the presented ones.
  EXPECT_TRUE(testkit::coloured(rig.screen, kRow, kColumn, 5, kYellow, kBlue));
  EXPECT_EQ(rig.screen.textAt(kRow, kColumn - 1, 7), " a     ");  // nothing outside the field
}

TEST(EditField, ColoursZeroMeanWhiteAndBrightWhite) {
  const FieldInputs inputs = with(textField(3), [](FieldInputs& f) { f.NormalColour = 0, f.EditColour = 0; });
  DeviceRig rig;
  rig.screen.writeAt(kRow, kColumn, "abc");
  rig.keyboard.add(script({kEnter}));
  EditField(inputs, rig.devices);
  EXPECT_TRUE(testkit::coloured(rig.display.presented[0], kRow, kColumn, 3, kBrightWhite));
  EXPECT_TRUE(testkit::coloured(rig.screen, kRow, kColumn, 3, kWhite));
}

TEST(EditField, WithoutColoursDrawsInTheCurrentColours) {
  const FieldInputs inputs = with(textField(3), [](FieldInputs& f) { f.UseColour = 0; });
  DeviceRig rig;
  rig.screen.writeAt(kRow, kColumn, "abc");
  // Set after the text was written, so the cells do not have these colours yet; finding them there
  // later shows that the edit itself redrew the field.
  rig.screen.setColour(kGreen, kRed);
  rig.keyboard.add(script({"x", kEnter}));
  EditField(inputs, rig.devices);
  EXPECT_TRUE(testkit::coloured(rig.display.presented[1], kRow, kColumn, 3, kGreen, kRed));
  EXPECT_TRUE(testkit::coloured(rig.screen, kRow, kColumn, 3, kGreen, kRed));
  EXPECT_EQ(rig.screen.textAt(kRow, kColumn, 3), "x  ");
}

// Runs one edit for each key of the table, whose exit codes run from 1 to 20 without a gap.
// Escape's code, 21, is checked in the case EscapeAllowed, and Enter shares code 2 with Down.
TEST(EditField, EveryExtendedKeyEndsWithItsCodeWhenAllowed) {
  const struct {
    Key key;
    std::int16_t code;
  } table[] = {{kUp, 1},     {kDown, 2},   {kPageUp, 3}, {kPageDown, 4},
               {kHome, 5},   {kEnd, 6},    {kLeft, 7},   {kRight, 8},
               {kInsert, 9}, {kDelete, 10}, {kF1, 11},   {kF2, 12},
               {kF3, 13},    {kF4, 14},    {kF5, 15},    {Key::extended(64), 16},
               {Key::extended(65), 17}, {Key::extended(66), 18}, {Key::extended(67), 19}, {kF10, 20}};
  // The four sets are taken together: between them they let through each key of the table.
  const FieldInputs everything = with(textField(3), [](FieldInputs& f) {
    f.KeySet1 = 41, f.KeySet2 = 28, f.KeySet3 = 24, f.KeySet4 = 21;
  });
  for (const auto& row : table) {
    const FieldRun run = runField(everything, "abc", {row.key});
    EXPECT_EQ(run.result.ExitCode, row.code) << int(row.key.scanCode);
    EXPECT_EQ(run.tones, 0);
  }
  // Scan codes of other keys (Alt-X, F11, an unknown sequence) end nothing.
  const FieldRun others = runField(everything, "abc", {Key::extended(45), Key::extended(133), Key::extended(0), kEnter});
  // Each of the three keys costs one tone and leaves the edit running, so it is the Enter behind
  // them that ends it.
  EXPECT_EQ(others.tones, 3);
  EXPECT_EQ(others.result.ExitCode, 2);
}

// The keys of an exit-key set by name, in the order of their exit codes.
std::string keyNames(ExitKeySet set) {
  // The index is the exit code, and the same number is the key's bit in the set. Index 0 stays
  // empty because code 0 belongs to no key: it is what an auto-exit gives.
  static const char* const kNames[] = {"",    "Up",   "Down",  "Page Up", "Page Down", "Home",
                                       "End", "Left", "Right", "Insert",  "Delete",    "F1",
                                       "F2",  "F3",   "F4",    "F5",      "F6",        "F7",
                                       "F8",  "F9",   "F10",   "Escape"};
  std::string names;
  for (std::size_t code = 1; code < std::size(kNames); ++code) {
    // The shift binds tighter than the mask, so this tests bit number code. A set with bits 1 and
    // 2, the value 6, reads "Up, Down".
    if ((set >> code & 1) == 0) continue;
    names += (names.empty() ? "" : ", ") + std::string(kNames[code]);
  }
  // Bits 1 to 21, those with a name: 22 entries give bits 0 to 21, and bit 0 is taken out again.
  const ExitKeySet known = ((ExitKeySet{1} << std::size(kNames)) - 1) & ~ExitKeySet{1};
  // A stray bit would otherwise go unnoticed, since the loop above looks at named bits only; the
  // added words make the comparison with the golden line fail.
  if ((set & ~known) != 0) names += " and keys without a name";
  return names.empty() ? "none" : names;
}

// Compares keySetKeys with a golden file of lines "code: names", where the names must be spelled
// and ordered as keyNames gives them. Empty lines and lines starting with # are skipped.
TEST(EditField, KeySetCodesNameTheirKeys) {
  std::ifstream golden(std::string(TALLYX_GOLDEN_DIR) + "/key_set_codes.txt");
  ASSERT_TRUE(golden) << "no tests/golden/key_set_codes.txt";
  int checked = 0;
  for (std::string line; std::getline(golden, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t colon = line.find(": ");
    // Stops before the line is cut up: without a colon, colon + 2 would wrap round to 1 and
    // compare the wrong part of the line.
    ASSERT_NE(colon, std::string::npos) << line;
    const int code = std::stoi(line.substr(0, colon));
    EXPECT_EQ(keyNames(keySetKeys(code)), line.substr(colon + 2)) << "key-set code " << code;
    ++checked;
  }
  EXPECT_EQ(checked, 45);  // -1, 0 to 42 and 99
}

// A pattern is as wide as its field: mode less one gives the decimals, the point takes one place
// and the rest are whole digits. Mode 9 in width 12 has 8 decimals and so 12 - 8 - 1 = 3 whole
// digits.
TEST(EditField, DisplayPatternsOfTheNumericModes) {
  EXPECT_EQ(displayPattern(1, 2), "##");
  EXPECT_EQ(displayPattern(2, 5), "###.#");
  EXPECT_EQ(displayPattern(3, 6), "###.##");
  EXPECT_EQ(displayPattern(9, 12), "###.########");
  // Rounded to the two decimals of mode 3 and set to the right in six places.
  EXPECT_EQ(numericDisplay(3.456, 3, 6), "  3.46");
  EXPECT_EQ(numericDisplay(-4, 1, 3), " -4");
  EXPECT_EQ(numericDisplay(500, 1, 2), "%5");  // too large: marked, and kept inside the field
}

}  // namespace
}  // namespace tallyx::setup
