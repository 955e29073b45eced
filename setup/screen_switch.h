#pragma once
// How the sysop moves: within a screen from field to field, and between the screens by the
// keys that end a field's edit. The main, bulletin, door and menu-hook screens share one
// table for this.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "setup/devices.h"
#include "setup/edit_field.h"

namespace tallyx::setup {

enum class Destination { MainScreen, BulletinScreen, DoorScreen, HookScreen, ResetMenu, End };

enum class Move { PreviousField, NextField, SwitchScreen };

struct Step {
  Move move;
  Destination destination = Destination::MainScreen;  // for SwitchScreen
};

// What follows a field of the four editor screens, by the exit code that ended it.
std::optional<Step> editorStep(std::int16_t exitCode);

// The field that comes after `field` of `count` by `move`, wrapping at both ends.
std::size_t neighbourField(std::size_t field, std::size_t count, Move move);

// What sets one screen's text fields apart from another's: the colour of the value and the
// keys that end an edit. Every field is bright white while edited, on black, with byte 254
// in its empty positions.
struct FieldStyle {
  std::int16_t colour;
  std::int16_t keySets[4];
};

FieldInputs textField(int row, int column, int width, const FieldStyle& style);

// A name field of an editor screen: yellow, keys F1 to F4, Escape, Up and Down.
FieldInputs standardTextField(int row, int column, int width);
// The same for a whole number.
FieldInputs standardNumberField(int row, int column, int width);

struct EditorField {
  FieldInputs inputs;
  std::function<void(const FieldResult&)> store;
  // Values above this are refused with the beep, the field edited again at once.
  std::optional<std::int64_t> largest = std::nullopt;
};

// Edits the fields in focus order from the first, until a key asks for a screen.
Destination runEditorFields(Devices& devices, const std::vector<EditorField>& fields);

}  // namespace tallyx::setup
