/*
 * Edits one value in place on the screen and returns it as text and as numbers. EditField() runs a
 * FieldEditor, whose loop draws the field, waits for a key and lets handle() change the typed
 * text, refuse the key with a tone or end the edit. Two strings carry the state: the text found in
 * the cells and the text typed since; while the second is empty, the first still stands. The
 * key-set table settles beforehand which keys besides Enter may end the edit.
 */
#include "setup/edit_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "common/cp437.h"
#include "common/mask.h"
#include "common/text.h"

namespace tallyx::setup {
namespace {

using namespace exit_code;
using namespace extended_key;

// Every exit code names a bit of the set.
static_assert(std::ranges::all_of(kExtendedKeys,
                                  [](const ExtendedKey& key) {
                                    // Code 0 is kept for the automatic exit, and a code of 32 or
                                    // more would not fit in the set.
                                    return key.exitCode > kAutoExit &&
                                           key.exitCode < std::numeric_limits<ExitKeySet>::digits;
                                  }) &&
              kEscape < std::numeric_limits<ExitKeySet>::digits);

constexpr ExitKeySet keys(std::initializer_list<ExtendedKey> extendedKeys) {
  ExitKeySet set = 0;
  for (const ExtendedKey& key : extendedKeys) set |= ExitKeySet{1} << key.exitCode;
  return set;
}

// Both numbers count from 1 and are inclusive: 4 to 6 gives F4, F5 and F6. In the constexpr table
// below, reaching past F10 does not compile.
constexpr ExitKeySet functionKeys(int first, int last) {
  constexpr ExtendedKey kFunctionKeys[] = {kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10};
  ExitKeySet set = 0;
  for (int n = first; n <= last; ++n) set |= ExitKeySet{1} << kFunctionKeys[n - 1].exitCode;
  return set;
}

constexpr ExitKeySet kEscapeKey = ExitKeySet{1} << exit_code::kEscape;

struct KeySetCode {
  int code;
  ExitKeySet keys;
};

constexpr KeySetCode kKeySetCodes[] = {
    {1, keys({kUp})},
    {2, keys({kDown})},
    {3, keys({kPageUp})},
    {4, keys({kPageDown})},
    {5, keys({kHome})},
    {6, keys({kEnd})},
    {7, keys({kLeft})},
    {8, keys({kRight})},
    {9, keys({kInsert})},
    {10, keys({kDelete})},
    {key_set::kF1, functionKeys(1, 1)},
    {12, functionKeys(2, 2)},
    {13, functionKeys(3, 3)},
    {key_set::kF4, functionKeys(4, 4)},
    {15, functionKeys(5, 5)},
    {16, functionKeys(6, 6)},
    {17, functionKeys(7, 7)},
    {18, functionKeys(8, 8)},
    {19, functionKeys(9, 9)},
    {key_set::kF10, functionKeys(10, 10)},
    {key_set::kEscape, kEscapeKey},
    {key_set::kUpDown, keys({kUp, kDown})},
    {23, keys({kLeft, kRight})},
    {24, keys({kUp, kDown, kLeft, kRight})},
    {25, keys({kPageUp, kPageDown})},
    {26, keys({kPageUp, kPageDown, kHome, kEnd})},
    {27, keys({kPageUp, kPageDown, kInsert, kDelete})},
    {28, keys({kPageUp, kPageDown, kHome, kEnd, kInsert, kDelete})},
    {29, keys({kPageUp, kPageDown, kLeft, kRight})},
    {30, keys({kUp, kDown, kPageUp, kPageDown})},
    {31, keys({kUp, kDown, kPageUp, kPageDown, kLeft, kRight})},
    {32, keys({kPageUp, kPageDown, kHome, kEnd, kInsert, kDelete})},
    {33, keys({kInsert, kDelete})},
    {34, keys({kHome, kEnd})},
    {35, keys({kHome, kEnd, kInsert, kDelete})},
    {key_set::kF1ToF3, functionKeys(1, 3)},
    {37, functionKeys(4, 6)},
    {38, functionKeys(7, 10)},
    {39, functionKeys(1, 5)},
    {40, functionKeys(6, 10)},
    {41, functionKeys(1, 10)},
};

// An unknown scan code yields kAutoExit, which allowed() rejects, so the key is refused like one
// outside the sets.
std::int16_t exitCodeOfScan(std::uint8_t scanCode) {
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scanCode == scanCode) return key.exitCode;
  }
  return kAutoExit;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The inputs with the defaults and the width rules applied.
struct FieldRules {
  int row;
  int column;
  int width;
  bool useColour;
  int normalColour;
  int editColour;
  int background;
  bool autoExit;
  int numericMode;
  bool upperCase;
  bool yesNo;
  char fill;
  ExitKeySet allowed;
};

FieldRules rulesOf(const FieldInputs& in) {
  FieldRules rules{};
  rules.row = in.Row;
  rules.column = in.Column;
  // A negative width would turn into a huge string length in across().
  rules.width = std::max<int>(in.Width, 0);
  rules.useColour = in.UseColour > 0;
  rules.normalColour = in.NormalColour == 0 ? int{kWhite} : in.NormalColour;
  rules.editColour = in.EditColour == 0 ? int{kBrightWhite} : in.EditColour;
  rules.background = in.Background;
  rules.autoExit = in.AutoExit == 1 && in.Width == 1;
  rules.numericMode = in.NumericMode;
  rules.yesNo = in.YesNo == 1 && in.Width <= 1;
  // Forced for yes/no fields so that a typed y passes the check in type().
  rules.upperCase = in.UpperCase == 1 || rules.yesNo;
  rules.fill = static_cast<char>(in.FillChar == 0 ? 254 : in.FillChar);
  for (const int code : {in.KeySet1, in.KeySet2, in.KeySet3, in.KeySet4}) {
    rules.allowed |= keySetKeys(code);
  }
  return rules;
}

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3. Without the clamp, llround would have no
// specified result for a value beyond 64 bits.
std::int64_t wholeValueOf(double value) {
  constexpr double kLargest = 9.2e18;  // within the 64-bit range, beyond any field's text
  return std::llround(std::clamp(value, -kLargest, kLargest));
}

std::string shortestNumber(double value) {
  char text[64];
  // Adding 0.0 turns negative zero, which would print as -0, into plain zero. The shortest form of
  // a double takes at most 24 characters, so the buffer is large enough.
  const auto end = std::to_chars(text, text + sizeof text, value + 0.0).ptr;
  return std::string(text, end);
}

class FieldEditor {
 public:
  FieldEditor(const FieldInputs& inputs, Devices& devices)
      : rules_(rulesOf(inputs)), devices_(devices), screen_(devices.screen()) {}

  FieldResult run() {
    old_ = screen_.textAt(rules_.row, rules_.column, rules_.width);
    selectEditColour();
    screen_.writeAt(rules_.row, rules_.column, old_);
    for (;;) {
      selectEditColour();
      // Drawing has to come before awaitKey(), which presents the screen as it stands.
      redraw();
      switch (handle(devices_.awaitKey())) {
        case Outcome::Refused:
          devices_.speaker.refusalTone();
          break;
        case Outcome::Finished:
          return finish();
        case Outcome::Kept:
          break;
      }
    }
  }

 private:
  enum class Outcome { Kept, Refused, Finished };

  bool numeric() const { return rules_.numericMode > 0; }
  // The test for a positive code keeps the automatic exit from counting as a key; the shift is
  // defined because the codes that reach it are below 32.
  bool allowed(std::int16_t code) const { return code > 0 && (rules_.allowed >> code & 1) != 0; }
  int typedLength() const { return static_cast<int>(typed_.size()); }

  void selectEditColour() {
    if (rules_.useColour) screen_.setColour(rules_.editColour, rules_.background);
  }

  void writeField(const std::string& text) { screen_.writeAt(rules_.row, rules_.column, text); }
  // The field's width of one character.
  std::string across(char c) const {
    return std::string(static_cast<std::size_t>(rules_.width), c);
  }
  void writeFill() { writeField(across(rules_.fill)); }

  void redraw() {
    if (typed_.empty()) {
      // With nothing typed, an old number of zero or an old text starting with a blank gives way
      // to the fill. Without colour the fill covers any old text, which old_ still holds and
      // finish() still returns.
      const bool showsNothing = numeric() ? numericValue(old_) == 0 : old_.starts_with(' ');
      if (showsNothing || !rules_.useColour) writeFill();
    } else {
      writeFill();
      writeField(typed_);
    }
    // The terminal's cursor waits where the next character goes.
    const int offset = std::clamp(typedLength(), 0, std::max(rules_.width - 1, 0));
    // In a field of width 5, five typed characters give offset 4, not 5, so that the cursor stays
    // inside.
    screen_.moveTo(rules_.row, rules_.column + offset);
  }

  Outcome handle(Key key) {
    if (key.isExtended()) return finishIfAllowed(exitCodeOfScan(key.scanCode));
    switch (key.character) {
      case kEnterCharacter:
        return enter();
      case kEscapeCharacter:
        if (allowed(kEscape)) return finishWith(kEscape);
        return Outcome::Refused;
      case kBackspaceCharacter:
        return backspace();
      default:
        return type(static_cast<char>(key.character));
    }
  }

  Outcome finishWith(std::int16_t code) {
    exitCode_ = code;
    return Outcome::Finished;
  }

  Outcome finishIfAllowed(std::int16_t code) {
    return allowed(code) ? finishWith(code) : Outcome::Refused;
  }

  // A yes/no field is left by Enter only while it shows an answer.
  Outcome enter() {
    if (rules_.yesNo) {
      // Reads the cell instead of typed_, so that a Y or N still showing from before can be
      // confirmed without typing.
      const std::uint8_t shown = screen_.cell(rules_.row, rules_.column).ch;
      if (shown != 'Y' && shown != 'N') return Outcome::Refused;
    }
    return finishWith(kEnter);
  }

  Outcome backspace() {
    if (typed_.empty()) return Outcome::Refused;
    typed_.pop_back();
    // redraw() does not write the old text when nothing is typed, so it is put back here, over the
    // last character.
    if (typed_.empty()) writeField(old_);
    return Outcome::Kept;
  }

  // Upper case has to be applied before the yes/no test. A minus sign is refused in every numeric
  // mode, so a negative value can come only from the old text.
  Outcome type(char c) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 32 || code > 126) return Outcome::Refused;
    if (rules_.upperCase) c = static_cast<char>(cp437Upper(code));
    if (rules_.yesNo && c != 'Y' && c != 'N') return Outcome::Refused;
    if (rules_.numericMode == 1 && !isDigit(c)) return Outcome::Refused;
    if (rules_.numericMode >= 2 && !acceptsInNumber(c)) return Outcome::Refused;
    if (typedLength() >= rules_.width) return Outcome::Refused;
    typed_ += c;
    writeField(across(' '));
    writeField(typed_);
    if (rules_.autoExit) return finishWith(kAutoExit);
    return Outcome::Kept;
  }

  // Digits and one point; in modes 2 to 9 also the room for the whole part and decimals.
  bool acceptsInNumber(char c) const {
    const bool digit = isDigit(c);
    const auto point = typed_.find('.');
    if (!digit && c != '.') return false;
    if (c == '.' && point != std::string::npos) return false;
    const int m = rules_.numericMode;
    if (m > 9) return true;
    const int p = point == std::string::npos ? 0 : static_cast<int>(point) + 1;
    // Mode 3 in width 8 leaves five places before the point: with five digits typed, 5 > 8 - 4
    // refuses a sixth, while a point is still accepted.
    if (digit && p == 0 && typedLength() > rules_.width - (m + 1)) return false;
    // In the same field, "12345." gives p = 6: lengths 6 and 7 pass, and 8 > 6 + 1 refuses a third
    // decimal.
    if (p > 0 && typedLength() > p + (m - 2)) return false;
    return true;
  }

  FieldResult finish() {
    if (rules_.useColour) screen_.setColour(rules_.normalColour, rules_.background);
    writeField(across(' '));
    FieldResult result;
    result.Text = typed_.empty() ? old_ : typed_;
    result.ExitCode = exitCode_;
    result.RealValue = numericValue(result.Text);
    result.WholeValue = wholeValueOf(result.RealValue);
    // Only the screen gets the formatted number; Text keeps the characters as typed.
    writeField(numeric() ? numericDisplay(result.RealValue, rules_.numericMode, rules_.width)
                         : result.Text);
    return result;
  }

  FieldRules rules_;
  Devices& devices_;
  Screen& screen_;
  std::string old_;
  // Empty until the first accepted character and again after the last one is removed; old_ is then
  // the result.
  std::string typed_;
  std::int16_t exitCode_ = kAutoExit;
};

}  // namespace

ExitKeySet keySetKeys(int keySetCode) {
  for (const KeySetCode& entry : kKeySetCodes) {
    if (entry.code == keySetCode) return entry.keys;
  }
  return 0;
}

std::string displayPattern(int numericMode, int width) {
  const auto digits = [](int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), '#');
  };
  if (numericMode <= 1) return digits(width);
  // Mode 3 in width 8 gives #####.##, the mode counting the point and its decimals together. A
  // mode larger than the width makes the pattern wider than the field.
  return digits(width - numericMode) + "." + digits(numericMode - 1);
}

std::string numericDisplay(double value, int numericMode, int width) {
  // Above mode 9 there is no pattern: the value as it reads.
  std::string number = numericMode > 9 ? shortestNumber(value)
                                       : formatMask(displayPattern(numericMode, width), value);
  // A value too large for the field, which only an old text can hold, shows its start
  // with the overflow mark; it never spills out of the field.
  const auto columns = static_cast<std::size_t>(std::max(width, 0));
  // Has to come before the padding, where columns - number.size() would wrap around for a longer
  // number.
  if (number.size() > columns) return number.substr(0, columns);
  return std::string(columns - number.size(), ' ') + number;
}

FieldResult EditField(const FieldInputs& inputs, Devices& devices) {
  return FieldEditor(inputs, devices).run();
}

}  // namespace tallyx::setup
