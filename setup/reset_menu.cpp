/*
 * Runs the screen on which the four counting periods are dated and their counters cleared. One
 * index, 0 to 3, ties it together: it picks a row of kPeriods, the screen rows of the period's
 * date, time and question, and its answer. Dates and times go into the working copy's record as
 * each field is left, while the answers are only collected and take effect on F10. The cells are
 * drawn before the first edit, because EditField reads its starting value from the screen.
 */
#include "setup/reset_menu.h"

#include <algorithm>
#include <array>
#include <string>

#include "record/record_layout.h"
#include "setup/edit_field.h"
#include "setup/screen_layout.h"
#include "common/text.h"

namespace tallyx::setup {
namespace {

// Only the fixed wording; the blanks behind the labels leave room for the values placed by the
// column constants below. The date labels are 27 characters long with their indent, and the date
// begins in column 29.
constexpr ScreenLine kLines[] = {
    {1, kLightCyan, "                          Tallyx Reset Menu"},
    {3, kLightGreen, "         Tallyx Setup Date:               Tallyx Setup Time:"},
    {4, kLightGreen, "      Bulletins Setup Date:            Bulletins Setup Time:"},
    {5, kLightGreen, "          Doors Setup Date:                Doors Setup Time:"},
    {6, kLightGreen, "      Menu Hook Setup Date:            Menu Hook Setup Time:"},
    {7, kBrightWhite, "  The Date And Time Formats MUST Be: MM-DD-YYYY and HH:MM (24 Hour Clock)"},
    {8, kLightCyan, "Note: Tallyx will use the displayed dates and times in the title of the"},
    {9, kLightCyan, "appropriate Tallyx bulletins.  As an example, the Tallyx bulletin covering"},
    {10, kLightCyan, "door usage would display a title similar to:"},
    {11, kLightCyan, "           Door Useage From 01-22-94 14:22 To 02-11-94 14:45"},
    {12, kLightCyan, "The 'From' date would be the date displayed here as a 'Door Setup Date'."},
    {13, kLightCyan, "If you elect to reset the door counter variables the new door setup date/"},
    {14, kLightCyan, "would be set to the current DOS date and time.  For best results, and to"},
    {15, kLightCyan, "avoid counter errors, resets should be performed immediately after running"},
    {16, kLightCyan, "Tallyx"},
    {17, kBrightWhite,
     " Use Up/Down Cursors To Change Fields  F1=Return To Main Menu  F10=Save/Quit  ", kRed},
    {19, kLightGreen, "    Completely Reset ALL Tallyx Counter Variables:  (Y=Yes N=No)"},
    {20, kLightGreen, "              Reset Bulletins Useage Counter ONLY:  (Y=Yes N=No)"},
    {21, kLightGreen, "                  Reset Doors Useage Counter ONLY:  (Y=Yes N=No)"},
    {22, kLightGreen, "   Reset Menu Hooks & Drop To Do DOS Counter ONLY:  (Y=Yes N=No)"},
};

constexpr int kMessageRow = 2;
constexpr std::string_view kInvalidDateMessage =
    "Invalid Or Out Of Range Date  Use Format MM-DD-YYYY    Example: 03-12-1994";
// Longer than the 74 characters of the message, so the blanks written over it leave nothing
// behind.
constexpr int kMessageLineWidth = 79;

constexpr int kFirstStampRow = 3;
constexpr int kDateColumn = 29;
constexpr int kTimeColumn = 62;
// Question n is in row 19 + n, as the stamps of period n are in row 3 + n: for the doors, n = 2,
// rows 21 and 5.
constexpr int kFirstQuestionRow = 19;
constexpr int kAnswerColumn = 51;
constexpr int kChoicesColumn = 54;
constexpr std::string_view kChoices = "Y=Yes N=No";
constexpr std::string_view kNo = "N";
constexpr std::string_view kYes = "Y";

enum class FieldKind { Date, Time, Question };

struct MenuField {
  FieldKind kind;
  int period;  // 0 to 3: the period or question it belongs to
};

// In focus order: each period's date and time, then the four questions.
constexpr MenuField kFields[] = {
    {FieldKind::Date, 0}, {FieldKind::Time, 0}, {FieldKind::Date, 1}, {FieldKind::Time, 1},
    {FieldKind::Date, 2}, {FieldKind::Time, 2}, {FieldKind::Date, 3}, {FieldKind::Time, 3},
    {FieldKind::Question, 0}, {FieldKind::Question, 1}, {FieldKind::Question, 2},
    {FieldKind::Question, 3},
};
constexpr std::size_t kFieldCount = std::size(kFields);

// Escape is not among the keys: only F10 leaves the program, and it saves.
constexpr FieldStyle kMenuStyle{
    .colour = kLightMagenta,
    .keySets = {key_set::kF1, key_set::kUpDown, key_set::kF10, key_set::kNone},
};

FieldInputs inputsFor(const MenuField& field) {
  switch (field.kind) {
    case FieldKind::Date:
      return textField(kFirstStampRow + field.period, kDateColumn, 10, kMenuStyle);
    case FieldKind::Time:
      return textField(kFirstStampRow + field.period, kTimeColumn, 5, kMenuStyle);
    case FieldKind::Question:
      break;
  }
  // A single Y or N is the whole answer, so the field ends by itself after it, with exit code 0,
  // which run() treats like Down.
  FieldInputs question = textField(kFirstQuestionRow + field.period, kAnswerColumn, 1, kMenuStyle);
  question.AutoExit = 1;
  question.YesNo = 1;
  return question;
}

bool valueWithin(std::string_view text, int low, int high) {
  const double value = numericValue(text);
  return value >= low && value <= high;
}

void drawStamps(const StatsRecord& record, Screen& screen) {
  screen.setColour(kLightMagenta, kBlack);
  for (int n = 0; n < 4; ++n) {
    screen.writeAt(kFirstStampRow + n, kDateColumn, text(record.*kPeriods[n].date));
    screen.writeAt(kFirstStampRow + n, kTimeColumn, text(record.*kPeriods[n].time));
  }
}

// The N drawn here must agree with the value enter() puts into answers_, or a question never
// visited would count as something other than what is shown.
void drawAnswers(Screen& screen) {
  for (int n = 0; n < 4; ++n) {
    screen.setColour(kLightMagenta, kBlack);
    screen.writeAt(kFirstQuestionRow + n, kAnswerColumn, kNo);
    screen.setColour(kYellow, kBlack);
    screen.writeAt(kFirstQuestionRow + n, kChoicesColumn, kChoices);
  }
}

void showInvalidDate(Devices& devices) {
  devices.speaker.beep();
  Screen& screen = devices.screen();
  screen.setColour(kBrightWhite, kBlack);
  screen.writeAt(kMessageRow, 1, kInvalidDateMessage);
}

void clearMessage(Screen& screen) {
  screen.writeAt(kMessageRow, 1, std::string(kMessageLineWidth, ' '));
}

class ResetMenu {
 public:
  // The record and the cleared groups are references into the working copy, so changes to them
  // outlast this object; answers_ is its own and is lost when F1 leaves the menu.
  ResetMenu(WorkingCopy& copy, Devices& devices)
      : record_(copy.record),
        groupsCleared_(copy.groupsCleared),
        devices_(devices),
        clock_(devices.console.clock) {}

  Destination run() {
    enter();
    std::size_t focus = 0;
    for (;;) {
      const MenuField& field = kFields[focus];
      const FieldResult result = EditField(inputsFor(field), devices_);
      // Stored even when the date is invalid. The check below then returns to the same field
      // before the exit code is looked at, so no key, F1 and F10 included, leaves the field until
      // a valid date has replaced it.
      store(field, result.Text);
      if (field.kind == FieldKind::Date && !isValidDate(result.Text)) {
        showInvalidDate(devices_);
        continue;
      }
      switch (result.ExitCode) {
        case extended_key::kF1.exitCode:
          return Destination::MainScreen;
        case extended_key::kF10.exitCode:
          applyResets();
          return Destination::End;
        case extended_key::kUp.exitCode:
          focus = neighbourField(focus, kFieldCount, Move::PreviousField);
          break;
        // Enter has the same exit code as Down and arrives here too.
        case extended_key::kDown.exitCode:
        case exit_code::kAutoExit:
          if (field.kind == FieldKind::Date) clearMessage(devices_.screen());
          focus = neighbourField(focus, kFieldCount, Move::NextField);
          break;
        default:
          break;  // no other key can end these fields
      }
    }
  }

 private:
  void enter() {
    Screen& screen = devices_.screen();
    drawResetMenuTexts(screen);
    // The general period's date decides for all four. This must come before drawStamps, so that
    // the new stamps are in the cells when the fields are edited.
    if (isUnsetDate(text(record_.SetupDate))) {
      for (const Period& period : kPeriods) stampNow(record_, period, clock_);
    }
    drawStamps(record_, screen);
    drawAnswers(screen);
    answers_.fill(std::string(kNo));
  }

  void store(const MenuField& field, const std::string& value) {
    const Period& period = kPeriods[field.period];
    switch (field.kind) {
      case FieldKind::Date:
        // Qualified because this method's own name hides the function of the namespace.
        return tallyx::store(record_.*period.date, value);
      case FieldKind::Time:
        return tallyx::store(record_.*period.time, value);
      case FieldKind::Question:
        answers_[static_cast<std::size_t>(field.period)] = value;
        return;
    }
  }

  void applyResets() {
    // A record that TALLYX made before the menu was ever saved has the general period
    // stamped and the other three blank: each is stamped by the test of its own date, so
    // that no period is left without a start.
    for (const Period& period : kPeriods) {
      if (isUnsetDate(text(record_.*period.date))) stampNow(record_, period, clock_);
    }
    for (std::size_t n = 0; n < std::size(kPeriods); ++n) {
      if (answers_[n] != kYes) continue;
      // The stamp comes after the clearing, so the new start stands whatever the range covers.
      clearCounters(record_, kPeriods[n].counters);
      stampNow(record_, kPeriods[n], clock_);
      // Added to the flags already set, so groups cleared earlier stay noted.
      groupsCleared_ |= kPeriods[n].group;
    }
  }

  StatsRecord& record_;
  unsigned& groupsCleared_;
  Devices& devices_;
  Clock& clock_;
  std::array<std::string, 4> answers_;
};

}  // namespace

// The order is bound to the screen: general, bulletins, doors and hooks follow the rows of the
// stamps and of the questions, and the period numbers in kFields.
const Period kPeriods[4] = {
    {&StatsRecord::SetupDate, &StatsRecord::SetupTime, kGeneralCounters, kResetGeneral},
    {&StatsRecord::BulletinSetupDate, &StatsRecord::BulletinSetupTime, kBulletinCounters,
     kResetBulletins},
    {&StatsRecord::DoorSetupDate, &StatsRecord::DoorSetupTime, kDoorCounters, kResetDoors},
    {&StatsRecord::HookSetupDate, &StatsRecord::HookSetupTime, kHookCounters, kResetHooks},
};

// With trailing blanks gone, 02-11-1994 is read as month 02, day 11 and, from the last four
// characters, year 1994; 02-11-94 has only 8 characters and fails. The length test comes first
// because the positions read after it need those characters.
bool isValidDate(std::string_view text) {
  const std::string_view date = trimTrailingBlanks(text);
  if (date.size() < 10) return false;
  if (date[2] != '-' || date[5] != '-') return false;
  return valueWithin(date.substr(0, 2), 1, 12) && valueWithin(date.substr(3, 2), 1, 31) &&
         valueWithin(date.substr(date.size() - 4), kFirstDateYear, kLastDateYear);
}

void stampNow(StatsRecord& record, const Period& period, Clock& clock) {
  store(record.*period.date, clock.dateText());
  store(record.*period.time, shortTime(clock.timeText()));
}

// The range counts bytes of the encoded record, not of the struct, so the record is encoded, the
// range zeroed and the whole decoded again. Offset 100 and size 8 would clear bytes 100 to 107.
// The range must lie inside the encoded record.
void clearCounters(StatsRecord& record, ByteRange counters) {
  RecordBytes bytes = encode(record);
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(counters.offset), counters.size, '\0');
  record = decode(bytes);
}

void drawResetMenuTexts(Screen& screen) {
  clearToBlack(screen);
  drawLines(screen, kLines);
}

// Each visit gets a new ResetMenu, so the questions start at N again.
Destination runResetMenu(WorkingCopy& copy, Devices& devices) {
  return ResetMenu(copy, devices).run();
}

}  // namespace tallyx::setup
