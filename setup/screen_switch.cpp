#include "setup/screen_switch.h"

#include <utility>

namespace tallyx::setup {
namespace {

using namespace exit_code;

constexpr std::pair<std::int16_t, Step> kEditorSteps[] = {
    {kUp, {Move::PreviousField}},
    {kF1, {Move::SwitchScreen, Destination::MainScreen}},
    {kF2, {Move::SwitchScreen, Destination::BulletinScreen}},
    {kF3, {Move::SwitchScreen, Destination::DoorScreen}},
    {kF4, {Move::SwitchScreen, Destination::HookScreen}},
    {kEscape, {Move::SwitchScreen, Destination::ResetMenu}},
    {kDown, {Move::NextField}},
};

constexpr std::int16_t kNameColour = kYellow;
constexpr std::int16_t kEditingColour = kBrightWhite;
constexpr std::int16_t kFieldFill = 254;

// Key-set codes: F1 to F3, F4, Escape, Up and Down.
constexpr std::int16_t kEditorKeys[4] = {36, 14, 21, 22};

// Edits one field; a value above the field's largest is refused until one fits.
FieldResult editUntilInRange(Devices& devices, const EditorField& field) {
  for (;;) {
    FieldResult result = EditField(field.inputs, devices);
    field.store(result);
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

FieldInputs standardTextField(int row, int column, int width) {
  FieldInputs inputs;
  inputs.Row = static_cast<std::int16_t>(row);
  inputs.Column = static_cast<std::int16_t>(column);
  inputs.Width = static_cast<std::int16_t>(width);
  inputs.UseColour = 1;
  inputs.NormalColour = kNameColour;
  inputs.EditColour = kEditingColour;
  inputs.Background = kBlack;
  inputs.FillChar = kFieldFill;
  inputs.KeySet1 = kEditorKeys[0];
  inputs.KeySet2 = kEditorKeys[1];
  inputs.KeySet3 = kEditorKeys[2];
  inputs.KeySet4 = kEditorKeys[3];
  return inputs;
}

FieldInputs standardNumberField(int row, int column, int width) {
  FieldInputs inputs = standardTextField(row, column, width);
  inputs.NumericMode = 1;
  return inputs;
}

Destination runEditorFields(Devices& devices, const std::vector<EditorField>& fields) {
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
