/*
 * Draws and edits a grid of numbered names in three columns, with the highest number in use above
 * it. A NameScreen value supplies everything that differs between the two screens, including which
 * record member and which name array are used. Both drawing and editing ask namePlace for
 * positions, so the fields cannot drift from the names on display. Edits go into the working copy
 * through callbacks, and runEditorFields decides which screen follows.
 */
#include "setup/name_screens.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "setup/screen_layout.h"

namespace tallyx::setup {
namespace {

// Numbers take two columns and the names start right after them, at 3, 29 and 55. The step of 26
// must match the distance between these columns.
constexpr int kNumberColumns[3] = {1, 27, 53};
constexpr int kNameColumnStep = 26;
constexpr int kFirstNameColumn = 3;
constexpr int kHighestWidth = 2;
constexpr int kHighestMode = 1;

constexpr std::string_view kReturnLine = "                              F1=Return To Main Menu";
constexpr std::string_view kHooksLine =
    "                     F4=Configure DOS Hooks (Wildcat! 3.xx ONLY)";
constexpr std::string_view kQuitLine = "                                 ESC=Quit To Dos";

// Returning a span lets one NameScreen field serve both arrays whatever their lengths; nameCount
// must not exceed the length of the span.
std::span<NameText> bulletinNames(WorkingCopy& copy) { return copy.bulletinNames; }
std::span<NameText> doorNames(WorkingCopy& copy) { return copy.doorNames; }

// Three numbers, each right-aligned in two columns, at columns 1, 27 and 53.
std::string numberLine(int line, int perColumn) {
  std::string text(kNumberColumns[2] + 1, ' ');
  for (int c = 0; c < 3; ++c) {
    char number[12];
    std::snprintf(number, sizeof number, "%2d", c * perColumn + line);
    // Screen columns count from 1 and string positions from 0. Replacing two characters by two
    // keeps the later positions right, which holds for numbers below 100.
    text.replace(static_cast<std::size_t>(kNumberColumns[c] - 1), 2, number);
  }
  return text;
}

// What the screen shows in lines: title, highest-number line, numbers and the key lines.
void drawTexts(const NameScreen& layout, Screen& screen) {
  // One blank row separates names and keys. Bulletins give 5 + 13 + 1 = 19, so the keys fill rows
  // 19 to 22; doors give 4 + 16 + 1 = 21, so they reach row 24.
  const int keyRow = layout.firstNameRow + layout.namesPerColumn + 1;
  const ScreenLine lines[] = {
      {1, kLightCyan, layout.title},
      {layout.highestRow, kLightGreen, layout.highestLine},
      {keyRow, kLightMagenta, kReturnLine},
      {keyRow + 1, kLightMagenta, layout.otherScreenLine},
      {keyRow + 2, kLightMagenta, kHooksLine},
      {keyRow + 3, kLightMagenta, kQuitLine},
  };
  drawLines(screen, lines);
  screen.setColour(kLightGreen, kBlack);
  for (int line = 1; line <= layout.namesPerColumn; ++line) {
    screen.writeAt(layout.firstNameRow + line - 1, 1, numberLine(line, layout.namesPerColumn));
  }
  const Overlay keyNames[] = {
      {keyRow, 31, "F1"},
      {keyRow + 1, layout.otherScreenKeyColumn, layout.otherScreenKey},
      {keyRow + 2, 22, "F4"},
      {keyRow + 3, 34, "ESC"},
  };
  drawOverlays(screen, kYellow, keyNames);
}

// Clamps instead of merely casting, since a cast would wrap: 40000 becomes 32767 here, not -25536.
std::int16_t asSmallInteger(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

// The count must fit three columns: 3 * 13 = 39. The value's column 45 falls in the gap of four
// blanks that highestLine leaves before its bracket.
const NameScreen kBulletinScreen{
    .highest = &StatsRecord::HighestBulletin,
    .largest = 39,
    .nameCount = 39,
    .namesPerColumn = 13,
    .highestRow = 3,
    .highestColumn = 45,
    .firstNameRow = 5,
    .title = "                            Bulletin Setup Utility",
    .highestLine = "                     Highest Bulletin Used:    (39 Maximum)",
    .otherScreenLine = "                             F3=Configure Doors Report",
    .otherScreenKeyColumn = 30,
    .otherScreenKey = "F3",
    .names = bulletinNames,
};

const NameScreen kDoorScreen{
    .highest = &StatsRecord::HighestDoor,
    .largest = 48,
    .nameCount = 48,
    .namesPerColumn = 16,
    .highestRow = 2,
    .highestColumn = 44,
    .firstNameRow = 4,
    .title = "                             Door Setup Utility",
    .highestLine = "                        Highest Door Used:    (48 Maximum)",
    .otherScreenLine = "                          F2=Configure Bulletins Report",
    .otherScreenKeyColumn = 27,
    .otherScreenKey = "F2",
    .names = doorNames,
};

// Fills downwards, then across. Bulletin 14 has index 13, so 13 % 13 = 0 puts it on row 5 and 13 /
// 13 = 1 in column 3 + 26 = 29. Number must be at least 1.
NamePlace namePlace(const NameScreen& layout, int number) {
  const int index = number - 1;
  return {layout.firstNameRow + index % layout.namesPerColumn,
          kFirstNameColumn + kNameColumnStep * (index / layout.namesPerColumn)};
}

void drawNameScreen(const NameScreen& layout, WorkingCopy& copy, Screen& screen) {
  clearToBlack(screen);
  // The number lines contain blanks where the names go, so they have to be written before the
  // names.
  drawTexts(layout, screen);
  screen.setColour(kYellow, kBlack);
  screen.writeAt(layout.highestRow, layout.highestColumn,
                 numericDisplay(copy.record.*layout.highest, kHighestMode, kHighestWidth));
  const std::span<NameText> names = layout.names(copy);
  for (int number = 1; number <= layout.nameCount; ++number) {
    const NamePlace place = namePlace(layout, number);
    screen.writeAt(place.row, place.column, text(names[static_cast<std::size_t>(number - 1)]));
  }
}

Destination runNameScreen(const NameScreen& layout, WorkingCopy& copy, Devices& devices) {
  drawNameScreen(layout, copy, devices.screen());
  std::vector<EditorField> fields;
  fields.push_back({standardNumberField(layout.highestRow, layout.highestColumn, kHighestWidth),
                    [&](const FieldResult& r) {
                      copy.record.*layout.highest = asSmallInteger(r.WholeValue);
                    },
                    layout.largest});
  const std::span<NameText> names = layout.names(copy);
  for (int number = 1; number <= layout.nameCount; ++number) {
    const NamePlace place = namePlace(layout, number);
    // A reference to the array element itself, so each callback keeps its own target after the
    // loop moves on.
    NameText& name = names[static_cast<std::size_t>(number - 1)];
    fields.push_back({standardTextField(place.row, place.column, kNameWidth),
                      [&name](const FieldResult& r) { store(name, r.Text); },
                      std::nullopt});
  }
  return runEditorFields(devices, fields);
}

}  // namespace tallyx::setup
