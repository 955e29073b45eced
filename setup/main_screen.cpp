/*
 * Shows the board's and the sysop's names and edits them in the working copy's record. Drawing and
 * editing share the row and column constants, so a field lies exactly over the value drawn for it.
 * Results reach the record through callbacks while runEditorFields runs, and its return value
 * selects the next screen. Nothing here touches the disk.
 */
#include "setup/main_screen.h"

#include "setup/screen_layout.h"

namespace tallyx::setup {
namespace {

constexpr ScreenLine kLines[] = {
    {1, kBrightWhite, "                                    Tallyx"},
    {2, kLightGreen, "                                Setup Utility"},
    {3, kLightGreen, "                                 Version 1.0"},
    {7, kLightCyan, "                           Setup Utility Main Menu"},
    {9, kLightGreen, "                 BBS Name:"},
    {10, kLightGreen, "        Sysops First Name:"},
    {11, kLightGreen, "         Sysops Last Name:"},
    {14, kLightCyan, "                                 Other Options"},
    {16, kLightCyan, "                             Use Arrows Change Fields"},
    {17, kLightCyan, "               To ERASE Or DELETE An Entry Use A Single SPACE Entry"},
    {19, kLightMagenta, "                           F2=Configure Bulletins Report"},
    {20, kLightMagenta, "                             F3=Configure Doors Report"},
    {21, kLightMagenta, "                     F4=Configure DOS Hooks (Wildcat! 3.xx ONLY)"},
    {22, kLightMagenta, "                                 ESC=Quit To Dos"},
};

// Each column is one more than the count of blanks that lead the matching line in kLines: F4
// follows 21 blanks, so it is drawn at 22.
constexpr Overlay kKeyNames[] = {
    {19, 28, "F2"},
    {20, 30, "F3"},
    {21, 22, "F4"},
    {22, 34, "ESC"},
};

// The three labels are padded to end in column 26, so one column serves all the values with a
// blank between.
constexpr int kValueColumn = 28;
constexpr int kBbsNameRow = 9;
constexpr int kFirstNameRow = 10;
constexpr int kLastNameRow = 11;

}  // namespace

void drawMainScreen(const WorkingCopy& copy, Screen& screen) {
  clearToBlack(screen);
  drawLines(screen, kLines);
  // Has to follow drawLines, which writes these same cells in magenta.
  drawOverlays(screen, kYellow, kKeyNames);
  const StatsRecord& record = copy.record;
  screen.setColour(kYellow, kBlack);
  screen.writeAt(kBbsNameRow, kValueColumn, text(record.BbsName));
  screen.writeAt(kFirstNameRow, kValueColumn, text(record.SysopFirstName));
  screen.writeAt(kLastNameRow, kValueColumn, text(record.SysopLastName));
}

Destination runMainScreen(WorkingCopy& copy, Devices& devices) {
  drawMainScreen(copy, devices.screen());
  StatsRecord& record = copy.record;
  // The callbacks capture the local reference by reference, so this list must not outlive the
  // call. The widths differ by name: 40 characters from column 28 reach column 67.
  const std::vector<EditorField> fields = {
      {standardTextField(kBbsNameRow, kValueColumn, 40),
       [&](const FieldResult& r) { store(record.BbsName, r.Text); }},
      {standardTextField(kFirstNameRow, kValueColumn, 15),
       [&](const FieldResult& r) { store(record.SysopFirstName, r.Text); }},
      {standardTextField(kLastNameRow, kValueColumn, 20),
       [&](const FieldResult& r) { store(record.SysopLastName, r.Text); }},
  };
  return runEditorFields(devices, fields);
}

}  // namespace tallyx::setup
