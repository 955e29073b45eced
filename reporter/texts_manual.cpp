/*
 * Builds one manual section as a single roff string, walking the classification tables in the
 * order their rows stand. Small helpers turn a counter, a text or a follow-up step into a piece of
 * roff, and logTextsSection joins the pieces with prose written by hand. The quoted texts thus
 * follow a change in the tables, while the sentences about order and effect have to be changed
 * along with the classifier's rules.
 */
#include "reporter/texts_manual.h"

#include <string_view>
#include <utility>

#include "counting/classification_tables.h"

namespace tallyx::reporter {
namespace {

// The record's name of each counter an event text moves, as the bulletin's reports use them.
constexpr std::pair<CounterField, std::string_view> kCounterNames[] = {
    {&StatsRecord::LogonsLocal, "LogonsLocal"},
    {&StatsRecord::Logons300, "Logons300"},
    {&StatsRecord::Logons1200, "Logons1200"},
    {&StatsRecord::Logons2400, "Logons2400"},
    {&StatsRecord::Logons4800, "Logons4800"},
    {&StatsRecord::Logons9600, "Logons9600"},
    {&StatsRecord::Logons14400, "Logons14400"},
    {&StatsRecord::Logons19200, "Logons19200"},
    {&StatsRecord::Logons38400, "Logons38400"},
    {&StatsRecord::LogoffNormal, "LogoffNormal"},
    {&StatsRecord::LogoffDropped, "LogoffDropped"},
    {&StatsRecord::LogoffExceeded, "LogoffExceeded"},
    {&StatsRecord::LogoffNoActivity, "LogoffNoActivity"},
    {&StatsRecord::LogoffForced, "LogoffForced"},
    {&StatsRecord::LogoffBadPassword, "LogoffBadPassword"},
    {&StatsRecord::UploadsTotal, "UploadsTotal"},
    {&StatsRecord::DownloadsTotal, "DownloadsTotal"},
    {&StatsRecord::UploadFailures, "UploadFailures"},
    {&StatsRecord::DownloadFailures, "DownloadFailures"},
    {&StatsRecord::SysopPages, "SysopPages"},
    {&StatsRecord::NewsletterReads, "NewsletterReads"},
    {&StatsRecord::DosDrops, "DosDrops"},
    {&StatsRecord::ZmodemUp, "ZmodemUp"},
    {&StatsRecord::XmodemUp, "XmodemUp"},
    {&StatsRecord::YmodemUp, "YmodemUp"},
    {&StatsRecord::KermitUp, "KermitUp"},
    {&StatsRecord::AsciiUp, "AsciiUp"},
    {&StatsRecord::ZmodemDown, "ZmodemDown"},
    {&StatsRecord::XmodemDown, "XmodemDown"},
    {&StatsRecord::YmodemDown, "YmodemDown"},
    {&StatsRecord::KermitDown, "KermitDown"},
    {&StatsRecord::AsciiDown, "AsciiDown"},
};

// Compares pointers to members one after another, so a counter that a table row moves needs its
// entry in kCounterNames; without one the page says just "a counter". The name is set in bold, and
// the \% in front keeps it from being hyphenated.
std::string counterName(CounterField counter) {
  for (const auto& [field, name] : kCounterNames) {
    if (field == counter) return "\\fB\\%" + std::string(name) + "\\fR";
  }
  return "a counter";
}

// A text as the line must hold it, between quotes, its blanks shown as they are. The line
// never breaks inside it: its blanks are unbreakable, and the \% stands before the opening
// quote, where it keeps the word whole (behind the quote it would mark a place to break).
std::string quoted(std::string_view text) {
  std::string roff = "\\%\\(lq";
  for (const char c : text) {
    if (c == '-') {
      roff += "\\-";
    } else if (c == '\\') {
      roff += "\\e";
    } else if (c == ' ') {
      roff += "\\ ";  // kept where the line breaks
    } else {
      roff += c;
    }
  }
  return roff + "\\(rq";
}

// Indexed by the day value of a kDayTable row, so Saturday must be 0 there and Friday 6.
const char* const kWeekdays[] = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                                 "Wednesday", "Thursday", "Friday"};

// The protocol phrases start with a comma because they continue "adds 1 to" and a counter's name;
// the other three are worded to stand behind "leads to".
std::string followUp(FollowUp then) {
  switch (then) {
    case FollowUp::None:
      return "";
    case FollowUp::UploadProtocols:
      return ", then the upload protocols";
    case FollowUp::DownloadProtocols:
      return ", then the download protocols";
    case FollowUp::BulletinTests:
      return "the bulletin texts";
    case FollowUp::DoorTests:
      return "the door texts";
    case FollowUp::HookTests:
      return "the menu-hook texts";
  }
  return "";
}

// Under .TP the next line is the tag and what follows is the indented body, so the caller must add
// the body and its line end.
std::string item(const std::string& tag) { return ".TP\n" + tag + "\n"; }

}  // namespace

std::string logTextsSection() {
  std::string s = ".SH LOG TEXTS\n";
  s += "Every line behind the last marker is looked at once, in capitals, for the texts below;\n"
       "a text counts where it stands anywhere in the line, blanks and punctuation included,\n"
       "and nothing else of the line is read.\n"
       "This list is made from the program's own tables when the page is built.\n";
  s += ".SS Log-ons\n"
       "The speeds are tested in this order and the first that matches decides; a line that\n"
       "matches one is a log-on, adds to \\fBTotalLogons\\fR and is tested for nothing else.\n";
  for (const SpeedRow& row : kSpeedTable) {
    std::string texts = quoted(row.texts[0]);
    // An empty second text means that the row has one spelling only; quoting it would print a pair
    // of empty quotes.
    if (!row.texts[1].empty()) texts += " or " + quoted(row.texts[1]);
    s += item(texts) + counterName(row.counter) + "\n";
  }
  s += ".PP\nThen the first day text of this list that the line holds counts its day:\n";
  // The separator goes in front of each entry but the first, so the list ends without a comma and
  // the semicolon below can follow.
  for (std::size_t n = 0; n < kDayTable.size(); ++n) {
    s += (n ? ", " : "") + quoted(kDayTable[n].text) + " " +
         kWeekdays[static_cast<std::size_t>(kDayTable[n].day)];
  }
  // Only the first and last hour texts are asked for; the worked times are fixed prose and do not
  // follow hourText.
  s +=
      ";\nand the first hour text from " + quoted(hourText(0).view()) + " up to " +
      quoted(hourText(23).view()) +
      " that the line holds counts its hour.\n"
      "The order of the list decides, not the place in the line: a log-on at 10:00 whose\n"
      "line also holds the time 10:00:01 counts at hour 00, and a time with seconds such as\n"
      "14:05:33 counts at 05.\n"
      "A speed written otherwise (\\(lq28800\\ BAUD\\(rq, \\%\\(lq57600\\ BPS\\(rq) matches no row and is\n"
      "counted nowhere, not even in \\fBTotalLogons\\fR; the run says so on standard error.\n";
  s += ".SS Events\n"
       "A line that is no log-on is tested for every one of these, in this order, and counts\n"
       "each that it holds:\n";
  for (const EventRow& row : kEventTests) {
    std::string effect;
    if (row.raised) effect = "adds 1 to " + counterName(row.raised) + followUp(row.then);
    if (row.lowered) effect += " and takes 1 from " + counterName(row.lowered);
    // Assigned, not appended: a row without a raised counter is described only by the texts it
    // leads to.
    if (!row.raised) effect = "leads to " + followUp(row.then);
    s += item(quoted(row.text)) + effect + "\n";
  }
  s += ".PP\nUpload protocols (each text the line holds adds 1):";
  // GCC 12 optimizing for speed (-O3) warns falsely that "\n" + a new string overlaps itself (its
  // library's insert at the front, a known false positive of GCC 12): the two are distinct.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  // Each entry ends in a comma, since the sentence goes on with the catch-all counter behind the
  // loop. The line end in front keeps one entry to a source line; roff fills them into one
  // paragraph.
  for (const ProtocolRow& row : kProtocolTests)
    s += "\n" + quoted(row.uploadText) + " " + counterName(row.upload) + ",";
  s += "\nand every other upload counts in \\fBOtherUp\\fR.\n"
       ".PP\nDownload protocols:";
  for (const ProtocolRow& row : kProtocolTests)
    s += "\n" + quoted(row.downloadText) + " " + counterName(row.download) + ",";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  s += "\nand every other download counts in \\fBOtherDown\\fR.\n";
  // The numbers start at 1 and the upper ends come from the constants, so the printed ranges
  // follow kBulletinCount and, below, kDoorCount.
  s += ".PP\nBulletins: " + quoted(bulletinReadText(1).view()) + " up to " +
       quoted(bulletinReadText(kBulletinCount).view()) + ", each read of bulletin\n" +
       "\\fIn\\fR counting in its element of \\fBBulletinReads\\fR.\n";
  s += ".PP\nDoors: " + quoted(doorBatchText(1).view()) + " up to " +
       quoted(doorBatchText(kDoorCount).view()) + ", and " + quoted(doorNumberText(1).view()) +
       " up to " + quoted(doorNumberText(kDoorCount).view()) +
       " (with the blank behind the number); a line that names door \\fIn\\fR either way adds 1\n"
       "to its element of \\fBDoorUses\\fR, once.\n";
  s += ".PP\nMenu hooks, each counting in its element of \\fBHookUses\\fR:\n";
  // Hooks are numbered from 1 on the page: kHookTexts[0] is shown as hook 1.
  for (std::size_t n = 0; n < kHookTexts.size(); ++n)
    s += item(quoted(kHookTexts[n])) + "hook " + std::to_string(n + 1) + "\n";
  return s;
}

}  // namespace tallyx::reporter
