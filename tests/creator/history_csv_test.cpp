// The history as CSV: the header row, a run's and a reset's row, RFC 4180's quoting, and a
// log's path in UTF-8 with the bytes that are none as \xNN.
#include "creator/history_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace tallyx::creator {
namespace {

using testkit::readFile;
using testkit::TempDir;

std::size_t fieldsOf(const std::string& row) {
  return 1 + static_cast<std::size_t>(std::count(row.begin(), row.end(), ','));
}

TEST(HistoryCsv, TheHeaderNamesTheColumnsAsTheManualDoes) {
  const std::string header = historyHeader();
  EXPECT_TRUE(header.starts_with(
      "Date,Time,Log,Lines,TotalLogons,LogonsLocal,Logons300,Logons1200,Logons2400,Logons4800,"
      "Logons9600,Logons14400,Logons19200,Logons38400,CallsByDay_0,"))
      << header;
  EXPECT_NE(header.find(",CallsByDay_6,CallsByHour_0,"), std::string::npos);
  EXPECT_NE(header.find(",CallsByHour_23,LogoffNormal,"), std::string::npos);
  EXPECT_NE(header.find(",NewsletterReads,BulletinReads_0,"), std::string::npos);
  EXPECT_NE(header.find(",BulletinReads_39,DoorUses_0,"), std::string::npos);
  EXPECT_TRUE(
      header.ends_with(",DoorUses_49,HookUses_0,HookUses_1,HookUses_2,HookUses_3,"
                       "HookUses_4,HookUses_5,HookUses_6,HookUses_7,DosDrops,Reset"));
  // Date, Time, Log, Lines, 164 counters, Reset.
  EXPECT_EQ(fieldsOf(header), 4u + 164u + 1u);
}

TEST(HistoryCsv, ARunAndAResetEachMakeARowOfEveryColumn) {
  HistoryEntry run;
  run.date = "12-16-1994";
  run.time = "23:05";
  run.logPath = "C:\\WILDCAT\\ACTIVITY.LOG";
  run.lines = 158;
  run.changes.assign(164, 0);
  run.changes[0] = 27;
  run.changes[59] = -3;  // OtherUp, set from a difference
  run.changes[163] = 1;  // DosDrops
  const std::string runRow = historyRow(run);
  EXPECT_TRUE(runRow.starts_with("12-16-1994,23:05,C:\\WILDCAT\\ACTIVITY.LOG,158,27,0,")) << runRow;
  EXPECT_TRUE(runRow.ends_with(",0,1,")) << runRow;  // HookUses_7, DosDrops, no reset
  EXPECT_NE(runRow.find(",0,-3,0,"), std::string::npos);
  EXPECT_EQ(fieldsOf(runRow), 169u);

  HistoryEntry reset;
  reset.kind = HistoryEntry::Kind::Reset;
  reset.date = "01-01-1995";
  reset.time = "00:05";
  reset.groups = kResetGeneral | kResetDoors;
  const std::string resetRow = historyRow(reset);
  EXPECT_EQ(resetRow, "01-01-1995,00:05," + std::string(166, ',') + "General + Doors");
  EXPECT_EQ(fieldsOf(resetRow), 169u);
}

TEST(HistoryCsv, FieldsAreQuotedAsRfc4180SaysAndPathsAreUtf8) {
  const struct {
    std::string in;
    std::string out;
  } quoting[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"", ""},
  };
  for (const auto& c : quoting) EXPECT_EQ(csvField(c.in), c.out) << c.in;

  const struct {
    std::string in;
    std::string out;
  } paths[] = {
      {"/bbs/caf\xC3\xA9.log", "/bbs/caf\xC3\xA9.log"},  // é in UTF-8 stays
      {"/bbs/caf\xE9.log", "/bbs/caf\\xE9.log"},         // é in Latin-1 or CP437 0x82
      {"\x82\x41", "\\x82A"},                            // a stray continuation byte
      {"\xC0\xAF", "\\xC0\\xAF"},                        // an overlong slash
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},               // a surrogate
      {"\xF0\x9F\x93\x9E", "\xF0\x9F\x93\x9E"},          // beyond the BMP
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},      // beyond U+10FFFF
      {"end\xE2\x82", "end\\xE2\\x82"},                  // cut short
  };
  for (const auto& c : paths) EXPECT_EQ(asUtf8(c.in), c.out) << c.out;
}

TEST(HistoryCsv, WithoutAHistoryOnlyTheHeaderIsWrittenAndNoFileMade) {
  TempDir dir;
  std::string written;
  EXPECT_EQ(writeHistoryCsv("-", systemDisk(), [&](std::string_view csv) { written += csv; }),
            ExitStatus::Done);
  EXPECT_EQ(written, historyHeader() + "\r\n");
  EXPECT_FALSE(std::filesystem::exists("Tallyx.dat"));
  EXPECT_FALSE(std::filesystem::exists(kHistoryName));
  EXPECT_EQ(writeHistoryCsv("out.csv", systemDisk(), {}), ExitStatus::Done);
  EXPECT_EQ(readFile("out.csv"), historyHeader() + "\r\n");
}

}  // namespace
}  // namespace tallyx::creator
