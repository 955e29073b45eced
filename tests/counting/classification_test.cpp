/*
 * Checks what counting one log line does to a statistics record. Most checks are table rows: small
 * builder functions turn a line and its expected effect into a case, and one parameterised test
 * counts the line into a fresh record, applies the expected effect to another fresh record and
 * compares the two. A row therefore names just the counters that move, and a counter moved by
 * mistake shows up as a difference. The plain tests at the end check what a fresh record per line
 * can't show: totals carried from line to line, counters at their limits, and bytes beyond ASCII.
 */
#include "counting/line_classifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/case_names.h"

namespace tallyx {
namespace {

// One row of the tables. An empty change function is a real expectation, not a gap: it says the
// line must leave the record as it began, as for "Bulletin #41 read".
struct LineCase {
  // Not owned. The rows pass string literals, which live for the whole program; a pointer into a
  // temporary string would dangle, since GoogleTest runs the cases long after the tables are
  // built.
  const char* line;
  LineKind kind;
  // A std::function and not a plain function pointer, because the functions made by logonAt and
  // logonOn capture the speed, or the day and hour.
  std::function<void(StatsRecord&)> change;  // what the line must do to a fresh record
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Without it a failing case would be shown as the raw bytes of the struct instead of the
// log line.
void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

// Holds no state of its own; it ties the tables to the test body below. Each
// INSTANTIATE_TEST_SUITE_P must name this class for its rows to run.
class Classification : public ::testing::TestWithParam<LineCase> {};

// Each case is named by its line.
std::string lineName(const ::testing::TestParamInfo<LineCase>& info) {
  // GoogleTest accepts letters, digits and underscores in a case name, while the lines hold
  // blanks, "#" and brackets, and one is empty. Names must also differ within a suite, so two rows
  // of one table can't share the same line.
  return testkit::caseName(info.param.line);
}

TEST_P(Classification, ChangesExactlyTheCountersOfTheLine) {
  const LineCase& c = GetParam();
  const LineClassifier classifier;
  StatsRecord counted;
  // EXPECT and not ASSERT, so that a wrong kind still lets the counters be compared and one run
  // shows both.
  EXPECT_EQ(classifier.countLine(c.line, counted), c.kind);
  StatsRecord expected;
  c.change(expected);
  // Compares the encoded records as a whole instead of the counters a row names. For "2400 BPS and
  // UPLOADED FOO.ZIP" the row sets Logons2400 and TotalLogons, so an upload counted as well would
  // fail here.
  EXPECT_EQ(encode(counted), encode(expected));
}

constexpr LineKind kLogon = LineKind::Logon;
constexpr LineKind kEvent = LineKind::Event;

// A log-on at a speed, on no recognised day or hour.
LineCase logonAt(const char* line, Counter StatsRecord::*speed) {
  // The pointer to member is captured by value because the function runs after logonAt has
  // returned. A log-on raises its speed's counter and the total together, so no row has to state
  // the total.
  return {line, kLogon, [speed](StatsRecord& r) { r.*speed = 1; r.TotalLogons = 1; }};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SpeedTable, Classification,
    ::testing::Values(
        logonAt("Sysop logged on LOCALLY", &StatsRecord::LogonsLocal),
        logonAt("Ann Lee connected at 300 BAUD", &StatsRecord::Logons300),
        logonAt("Ann Lee connected at 300 bps", &StatsRecord::Logons300),
        logonAt("Ann Lee connected at 1200 Baud", &StatsRecord::Logons1200),
        logonAt("Ann Lee connected at 1200 BPS", &StatsRecord::Logons1200),
        logonAt("Ann Lee connected at 2400 BAUD", &StatsRecord::Logons2400),
        logonAt("Ann Lee connected at 2400 BPS", &StatsRecord::Logons2400),
        logonAt("Ann Lee connected at 4800 BAUD", &StatsRecord::Logons4800),
        logonAt("Ann Lee connected at 4800 BPS", &StatsRecord::Logons4800),
        logonAt("Ann Lee connected at 9600 BAUD", &StatsRecord::Logons9600),
        logonAt("Ann Lee connected at 9600 BPS", &StatsRecord::Logons9600),
        logonAt("Ann Lee connected at 14400 BAUD", &StatsRecord::Logons14400),
        logonAt("Ann Lee connected at 14400 BPS", &StatsRecord::Logons14400),
        logonAt("Ann Lee connected at 19200 BAUD", &StatsRecord::Logons19200),
        logonAt("Ann Lee connected at 19200 BPS", &StatsRecord::Logons19200),
        logonAt("Ann Lee connected at 38400 BAUD", &StatsRecord::Logons38400),
        logonAt("Ann Lee connected at 38400 BPS", &StatsRecord::Logons38400),
        // The first row that matches decides.
        logonAt("Sysop LOCALLY at 9600 BAUD", &StatsRecord::LogonsLocal),
        logonAt("at 2400 BAUD, then 300 BAUD", &StatsRecord::Logons300),
        logonAt("2400 BPS and UPLOADED FOO.ZIP", &StatsRecord::Logons2400)),
    lineName);
// clang-format on

// The day as a plain number: "no day" is outside the weekdays' range.
LineCase logonOn(const char* line, int day, int hour) {
  // The speed is fixed, so each line given to this builder must hold a 2400 baud text and none
  // that an earlier speed row would match.
  return {line, kLogon, [day, hour](StatsRecord& r) {
            r.Logons2400 = 1;
            r.TotalLogons = 1;
            // The sign is tested before the cast: -1 turned into std::size_t would index far
            // outside the array. With kNoDay and hour 8, as for "23:00 and 08:00", no day moves
            // and CallsByHour[8] becomes 1.
            if (day >= 0) r.CallsByDay[static_cast<std::size_t>(day)] = 1;
            // Hours run from 0 to 23 and index the array directly, so 0 is midnight and a real
            // expectation; -1 stands for no hour.
            if (hour >= 0) r.CallsByHour[static_cast<std::size_t>(hour)] = 1;
          }};
}
constexpr int kNoDay = -1;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    DayAndHourTables, Classification,
    ::testing::Values(
        logonOn("2400 BAUD Sat, 00:15", kSaturday, 0), logonOn("2400 BAUD Sun, 01:15", kSunday, 1),
        logonOn("2400 BAUD Mon, 09:59", kMonday, 9), logonOn("2400 BAUD Tue, 12:00", kTuesday, 12),
        logonOn("2400 BAUD Wed, 18:30", kWednesday, 18), logonOn("2400 BAUD Thu, 22:01", kThursday, 22),
        logonOn("2400 BAUD Fri, 23:45", kFriday, 23),
        logonOn("2400 BAUD Sat, Sun, 10:10", kSaturday, 10),  // table order decides
        logonOn("2400 BAUD Fri, Sat, 10:10", kSaturday, 10),
        logonOn("2400 BAUD 23:00 and 08:00", kNoDay, 8),       // the lower hour wins
        logonOn("2400 BAUD Tue, 14:05:33", kTuesday, 5),        // "05:" is tested before "14:"
        logonOn("2400 BAUD TUESDAY 21.15", kNoDay, -1),         // neither day nor hour text
        logonOn("2400 BAUD,tue,21:15", kNoDay, 21)),           // the day text needs its blank
    lineName);
// clang-format on

LineCase event(const char* line, std::function<void(StatsRecord&)> change) {
  // The kind is fixed to Event, which is also what a line without a known text must give, down to
  // the empty line.
  return {line, kEvent, std::move(change)};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EventTests, Classification,
    ::testing::Values(
        event("Ann Lee logged off normally", [](StatsRecord& r) { r.LogoffNormal = 1; }),
        event("Ann Lee logged off, DROPPING CARRIER", [](StatsRecord& r) { r.LogoffDropped = 1; }),
        event("Ann Lee EXCEEDED THEIR TIME", [](StatsRecord& r) { r.LogoffExceeded = 1; }),
        event("Logged off for lack of activity.", [](StatsRecord& r) { r.LogoffNoActivity = 1; }),
        event("Viewed activity.log", [](StatsRecord& r) { r.LogoffNoActivity = 1; }),
        event("Ann Lee was FORCED off", [](StatsRecord& r) { r.LogoffForced = 1; }),
        event("Ann Lee: illegal password", [](StatsRecord& r) { r.LogoffBadPassword = 1; }),
        event("Logged off NORMALLY after being FORCED",
              [](StatsRecord& r) { r.LogoffNormal = 1; r.LogoffForced = 1; }),
        event("Sysop paged by Ann Lee", [](StatsRecord& r) { r.SysopPages = 1; }),
        event("Newsletter file read", [](StatsRecord& r) { r.NewsletterReads = 1; }),
        event("Ran DROPDOS.BAT", [](StatsRecord& r) { r.DosDrops = 1; }),
        event("Ann Lee read the message base", [](StatsRecord&) {}),
        event("", [](StatsRecord&) {}),
        logonAt("logged off 2400 BAUD NORMALLY", &StatsRecord::Logons2400)),  // a log-on wins
    lineName);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Transfers, Classification,
    ::testing::Values(
        event("Uploaded FOO.ZIP by Zmodem", [](StatsRecord& r) { r.UploadsTotal = 1; r.ZmodemUp = 1; }),
        event("Uploaded FOO.ZIP by Xmodem", [](StatsRecord& r) { r.UploadsTotal = 1; r.XmodemUp = 1; }),
        event("Uploaded FOO.ZIP by 1K-XMODEM", [](StatsRecord& r) { r.UploadsTotal = 1; r.XmodemUp = 1; }),
        event("Uploaded FOO.ZIP by Ymodem", [](StatsRecord& r) { r.UploadsTotal = 1; r.YmodemUp = 1; }),
        event("Uploaded FOO.ZIP by Kermit", [](StatsRecord& r) { r.UploadsTotal = 1; r.KermitUp = 1; }),
        event("Uploaded FOO.TXT by ASCII", [](StatsRecord& r) { r.UploadsTotal = 1; r.AsciiUp = 1; }),
        event("Uploaded FOO.ZIP by HS/Link", [](StatsRecord& r) { r.UploadsTotal = 1; r.OtherUp = 1; }),
        event("Uploaded FOO.ZIP by XMODEM and KERMIT",  // more protocols than uploads
              [](StatsRecord& r) { r.UploadsTotal = 1; r.XmodemUp = 1; r.KermitUp = 1; r.OtherUp = -1; }),
        event("Downloaded FOO.ZIP by Zmodem", [](StatsRecord& r) { r.DownloadsTotal = 1; r.ZmodemDown = 1; }),
        event("Downloaded FOO.ZIP by Xmodem", [](StatsRecord& r) { r.DownloadsTotal = 1; r.XmodemDown = 1; }),
        event("Downloaded FOO.ZIP by 1K-XMODEM", [](StatsRecord& r) { r.DownloadsTotal = 1; r.OtherDown = 1; }),
        event("Downloaded FOO.ZIP by Ymodem", [](StatsRecord& r) { r.DownloadsTotal = 1; r.YmodemDown = 1; }),
        event("Downloaded FOO.ZIP by Ymodem-G", [](StatsRecord& r) { r.DownloadsTotal = 1; r.YmodemDown = 1; }),
        event("Downloaded FOO.ZIP via-YMODEM", [](StatsRecord& r) { r.DownloadsTotal = 1; r.OtherDown = 1; }),
        event("Downloaded FOO.ZIP by Kermit", [](StatsRecord& r) { r.DownloadsTotal = 1; r.KermitDown = 1; }),
        event("Downloaded FOO.TXT by ASCII", [](StatsRecord& r) { r.DownloadsTotal = 1; r.AsciiDown = 1; }),
        event("Downloaded FOO.TXT by(ASCII)", [](StatsRecord& r) { r.DownloadsTotal = 1; r.OtherDown = 1; }),
        event("Upload failure: FOO.ZIP", [](StatsRecord& r) { r.UploadFailures = 1; r.UploadsTotal = -1; }),
        event("Download failure: FOO.ZIP Zmodem",
              [](StatsRecord& r) { r.DownloadFailures = 1; r.DownloadsTotal = -1; }),
        event("UPLOADED and DOWNLOADED FOO.ZIP ZMODEM", [](StatsRecord& r) {
          // The one ZMODEM on the line is credited to both directions. The remainders OtherUp and
          // OtherDown each come to 1 - 1 = 0, which is why the row doesn't list them.
          r.UploadsTotal = 1;
          r.ZmodemUp = 1;
          r.DownloadsTotal = 1;
          r.ZmodemDown = 1;
        })),
    lineName);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    BulletinsDoorsAndHooks, Classification,
    ::testing::Values(
        event("Bulletin #1 read", [](StatsRecord& r) { r.BulletinReads[0] = 1; }),
        event("Bulletin #12 read", [](StatsRecord& r) { r.BulletinReads[11] = 1; }),
        event("Bulletin #40 read", [](StatsRecord& r) { r.BulletinReads[39] = 1; }),
        event("Bulletin #41 read", [](StatsRecord&) {}),
        event("Bulletin #0 read", [](StatsRecord&) {}),
        event("Bulletin #07 read", [](StatsRecord&) {}),
        event("Bulletin #3 read, DOOR7.BAT",
              [](StatsRecord& r) { r.BulletinReads[2] = 1; r.DoorUses[6] = 1; }),
        event("Opened DOOR1.BAT", [](StatsRecord& r) { r.DoorUses[0] = 1; }),
        event("Opened DOOR50.BAT", [](StatsRecord& r) { r.DoorUses[49] = 1; }),
        event("Opened DOOR51.BAT", [](StatsRecord&) {}),
        event("* DOOR #: 12 DOOR12.BAT", [](StatsRecord& r) { r.DoorUses[11] = 1; }),
        event("DOOR3.BAT then DOOR4.BAT", [](StatsRecord& r) { r.DoorUses[2] = 1; r.DoorUses[3] = 1; }),
        event("* Door #: 5 (Trade Wars)", [](StatsRecord& r) { r.DoorUses[4] = 1; }),
        event("* DOOR #: 5", [](StatsRecord&) {}),  // no blank after the number
        event("* DOOR #: 15 ", [](StatsRecord& r) { r.DoorUses[14] = 1; }),
        event("* Menu Hook (MAIN1.BAT)", [](StatsRecord& r) { r.HookUses[0] = 1; }),
        event("* MENU HOOK (MAIN2.BAT)", [](StatsRecord& r) { r.HookUses[1] = 1; }),
        event("* MENU HOOK (MSG1.BAT)", [](StatsRecord& r) { r.HookUses[2] = 1; }),
        event("* MENU HOOK (MSG2.BAT)", [](StatsRecord& r) { r.HookUses[3] = 1; }),
        event("* MENU HOOK (FILE1.BAT)", [](StatsRecord& r) { r.HookUses[4] = 1; }),
        event("* MENU HOOK (FILE2.BAT)", [](StatsRecord& r) { r.HookUses[5] = 1; }),
        event("* MENU HOOK (SYSOP1.BAT)", [](StatsRecord& r) { r.HookUses[6] = 1; }),
        event("* MENU HOOK (SYSOP2.BAT)", [](StatsRecord& r) { r.HookUses[7] = 1; }),
        event("MENU HOOK (MAIN1.BAT)", [](StatsRecord&) {})),  // the hook tests need "* MENU HOOK"
    lineName);
// clang-format on

TEST(Classification, OtherTransfersAreRecomputedOnlyByTransferLines) {
  // One record is carried through all four lines, so their order matters. OtherUp is a remainder,
  // the uploads less those credited to a named protocol, and it is worked out when an upload is
  // counted.
  const LineClassifier classifier;
  StatsRecord r;
  classifier.countLine("Uploaded A.ZIP by Zmodem", r);
  // Puma matches no protocol counter, so this upload stays in the remainder: 2 uploads - 1 by
  // Zmodem = 1.
  classifier.countLine("Uploaded B.ZIP by Puma", r);
  EXPECT_EQ(r.OtherUp, 1);
  // Takes the total from 2 back to 1. Working out the remainder here would give 1 - 1 = 0, so the
  // 1 expected below shows that a failure leaves it alone.
  classifier.countLine("Upload failure B.ZIP", r);
  EXPECT_EQ(r.UploadsTotal, 1);
  EXPECT_EQ(r.OtherUp, 1);  // unchanged until the next upload line
  // The total goes to 2 and Zmodem to 2, so the remainder drops to 0 and takes in the earlier
  // failure.
  classifier.countLine("Uploaded C.ZIP by Zmodem", r);
  EXPECT_EQ(r.UploadsTotal, 2);
  EXPECT_EQ(r.OtherUp, 0);
}

// Counters are signed 32-bit values that must wrap round in both directions. Overflow of a plain
// signed int is undefined in C++, so the counting can't rely on an ordinary ++ or -- to pass this.
TEST(Classification, CountersAtTheirLimitsWrapLikeThePc) {
  const LineClassifier classifier;
  StatsRecord r;
  r.TotalLogons = 2147483647;
  r.UploadFailures = 2147483647;
  // Written as a subtraction because 2147483648 doesn't fit an int: the minus sign is applied
  // after the literal has been given its type.
  r.UploadsTotal = -2147483647 - 1;
  classifier.countLine("2400 BAUD", r);
  // One line crosses both limits: the failures step up from the largest value to the smallest, and
  // the total steps down from the smallest to the largest.
  classifier.countLine("UPLOAD FAILURE", r);
  EXPECT_EQ(r.TotalLogons, -2147483647 - 1);
  EXPECT_EQ(r.UploadFailures, -2147483647 - 1);
  EXPECT_EQ(r.UploadsTotal, 2147483647);
}

// The bytes \x94, \x81 and \x84 are ö, ü and ä in CP437. They are negative where char is signed,
// so a look-up by byte value has to go through an unsigned type.
TEST(Classification, CaseIsFoldedForCp437LettersToo) {
  // An event text in the log's lower case still counts; CP437 letters fold but match nothing.
  const LineClassifier classifier;
  StatsRecord r;
  // A hex escape takes in each hex digit behind it. These work because r, l and R are none; a
  // letter from a to f there would change the byte and needs the literal split in two.
  EXPECT_EQ(classifier.countLine("J\x94rg M\x81ller uploaded B\x84R.ZIP by zmodem", r), kEvent);
  EXPECT_EQ(r.ZmodemUp, 1);
}

}  // namespace
}  // namespace tallyx
