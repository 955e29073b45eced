/*
 * Shows the hook names and edits them straight in the working copy's record. The run step draws
 * fixed text, key names and current values, then builds one text field for each name at the place
 * where it was drawn. A callback stores the text of a field's result into the record, and
 * runEditorFields hands back the Destination to show next.
 */
#include "setup/hook_screen.h"

#include <vector>

#include "setup/screen_layout.h"

namespace tallyx::setup {
namespace {

constexpr ScreenLine kLines[] = {
    {1, kLightCyan, "                      Menu Hooks (Valid For Wildcat! 3.xx Only)"},
    {3, kLightGreen, "                    Main Menu Hook #1:"},
    {4, kLightGreen, "                    Main Menu Hook #2:"},
    {6, kLightGreen, "                 Message Menu Hook #1:"},
    {7, kLightGreen, "                 Message Menu Hook #2:"},
    {9, kLightGreen, "                    File Menu Hook #1:"},
    {10, kLightGreen, "                    File Menu Hook #2:"},
    {12, kLightGreen, "                  SysOps Menu Hook #1:"},
    {13, kLightGreen, "                  SysOps Menu Hook #2:"},
    {19, kLightMagenta, "                              F1=Return To Main Menu"},
    {20, kLightMagenta, "                           F2=Configure Bulletins Report"},
    {21, kLightMagenta, "                             F3=Configure Doors Report"},
    {22, kLightMagenta, "                                 ESC=Quit To Dos"},
};

// The columns follow from the leading blanks in kLines: F1 stands after 30 blanks, so its overlay
// starts at column 31. Shifting a line means shifting its entry here.
constexpr Overlay kKeyNames[] = {
    {19, 31, "F1"},
    {20, 28, "F2"},
    {21, 30, "F3"},
    {22, 34, "ESC"},
};

// In the record's hook order: two rows for each menu, a blank row between the menus.
constexpr int kHookRows[kHookCount] = {3, 4, 6, 7, 9, 10, 12, 13};
// The labels end in column 38, which leaves one blank before the name.
constexpr int kNameColumn = 40;

}  // namespace

void drawHookScreen(const WorkingCopy& copy, Screen& screen) {
  clearToBlack(screen);
  drawLines(screen, kLines);
  drawOverlays(screen, kYellow, kKeyNames);
  screen.setColour(kYellow, kBlack);
  // The index picks both name and row, so kHookRows must cover HookNames: index 2 goes to row 6,
  // the first message menu hook.
  for (std::size_t hook = 0; hook < copy.record.HookNames.size(); ++hook) {
    screen.writeAt(kHookRows[hook], kNameColumn, text(copy.record.HookNames[hook]));
  }
}

Destination runHookScreen(WorkingCopy& copy, Devices& devices) {
  drawHookScreen(copy, devices.screen());
  std::vector<EditorField> fields;
  for (std::size_t hook = 0; hook < copy.record.HookNames.size(); ++hook) {
    // The callback refers to the element in the record, not to a loop variable, so it stays valid
    // after this pass of the loop.
    NameText& name = copy.record.HookNames[hook];
    fields.push_back({standardTextField(kHookRows[hook], kNameColumn, kNameWidth),
                      [&name](const FieldResult& r) { store(name, r.Text); },
                      std::nullopt});
  }
  return runEditorFields(devices, fields);
}

}  // namespace tallyx::setup
