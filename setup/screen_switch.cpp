/*
 * Runs the fields of one editor screen and turns the way each edit ends into the next move.
 * runEditorFields passes the focused field to editUntilInRange, looks the exit code up with
 * editorStep, then either shifts the focus through neighbourField or returns the destination to
 * its caller. The focus index lives only in that loop; edited values leave through each field's
 * store callback.
 */
#include "setup/screen_switch.h"

#include <utility>

namespace tallyx::setup {
namespace {

using namespace extended_key;

constexpr std::pair<std::int16_t, Step> kEditorSteps[] = {
    {kUp.exitCode, {Move::PreviousField}},
    {kF1.exitCode, {Move::SwitchScreen, Destination::MainScreen}},
    {kF2.exitCode, {Move::SwitchScreen, Destination::BulletinScreen}},
    {kF3.exitCode, {Move::SwitchScreen, Destination::DoorScreen}},
    {kF4.exitCode, {Move::SwitchScreen, Destination::HookScreen}},
    {exit_code::kEscape, {Move::SwitchScreen, Destination::ResetMenu}},
    {kDown.exitCode, {Move::NextField}},
};

constexpr std::int16_t kEditingColour = kBrightWhite;
constexpr std::int16_t kFieldFill = 254;

// A key these sets let through but kEditorSteps does not list would only start the same field's
// edit again, so the two belong together.
constexpr FieldStyle kEditorStyle{
    .colour = kYellow,
    .keySets = {key_set::kF1ToF3, key_set::kF4, key_set::kEscape, key_set::kUpDown},
};

// Edits one field; a value above the field's largest is refused until one fits.
FieldResult editUntilInRange(Devices& devices, const EditorField& field) {
  for (;;) {
    FieldResult result = EditField(field.inputs, devices);
    // The callback runs before the range check, so it also sees a value about to be refused and
    // then the one that replaces it.
    field.store(result);
    // The limit itself passes: with a largest of 50, 50 returns and 51 beeps. Without a limit the
    // first result returns.
    if (!field.largest || result.WholeValue <= *field.largest) return result;
    devices.speaker.beep();
  }
}

}  // namespace

std::optional<Step> editorStep(std::int16_t exitCode) {
  for (const auto& [code, step] : kEditorSteps) {
    if (code == exitCode) return step;
  }
  return std::nullopt;
}

std::size_t neighbourField(std::size_t field, std::size_t count, Move move) {
  if (move == Move::PreviousField) return field == 0 ? count - 1 : field - 1;
  if (move == Move::NextField) return field + 1 == count ? 0 : field + 1;
  return field;
}

FieldInputs textField(int row, int column, int width, const FieldStyle& style) {
  return FieldInputs{
      .Row = static_cast<std::int16_t>(row),
      .Column = static_cast<std::int16_t>(column),
      .Width = static_cast<std::int16_t>(width),
      .UseColour = 1,
      .NormalColour = style.colour,
      .EditColour = kEditingColour,
      .Background = kBlack,
      .FillChar = kFieldFill,
      .KeySet1 = style.keySets[0],
      .KeySet2 = style.keySets[1],
      .KeySet3 = style.keySets[2],
      .KeySet4 = style.keySets[3],
  };
}

FieldInputs standardTextField(int row, int column, int width) {
  return textField(row, column, width, kEditorStyle);
}

FieldInputs standardNumberField(int row, int column, int width) {
  FieldInputs inputs = standardTextField(row, column, width);
  inputs.NumericMode = 1;
  return inputs;
}

Destination runEditorFields(Devices& devices, const std::vector<EditorField>& fields) {
  // The list needs at least one entry, as fields[0] is edited before any check.
  std::size_t focus = 0;
  for (;;) {
    const FieldResult result = editUntilInRange(devices, fields[focus]);
    const std::optional<Step> step = editorStep(result.ExitCode);
    if (!step) continue;  // the key set allows no other key; stay on the field
    if (step->move == Move::SwitchScreen) return step->destination;
    focus = neighbourField(focus, fields.size(), step->move);
  }
}

}  // namespace tallyx::setup
