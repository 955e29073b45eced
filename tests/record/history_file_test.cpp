// Tallyx.hst: its counters, its entries read back, a torn end told from a whole entry, a
// damaged history kept aside, and the rules by which a stopped run or an unsaved reset
// leaves one entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/history_file.h"
#include "store/own_files.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

constexpr std::string_view kMagic = "TLYXHST1";

HistoryEntry runEntry(std::string date, std::int64_t lines, Counter logons) {
  HistoryEntry entry;
  entry.kind = HistoryEntry::Kind::Run;
  entry.date = std::move(date);
  entry.time = "23:00";
  entry.logPath = "/bbs/wildcat/ACTIVITY.LOG";
  entry.lines = lines;
  entry.stretch = {4096, 77, 0x1234, {4000, 96, 0xabcd}};
  entry.changes.assign(historyCounters().size(), 0);
  entry.changes[0] = logons;  // TotalLogons
  return entry;
}

HistoryEntry resetEntry(unsigned groups, std::uint64_t before, std::uint64_t after) {
  HistoryEntry entry;
  entry.kind = HistoryEntry::Kind::Reset;
  entry.date = "01-01-1995";
  entry.time = "00:05";
  entry.groups = groups;
  entry.recordBefore = before;
  entry.recordAfter = after;
  return entry;
}

std::string historyOf(const std::vector<HistoryEntry>& entries) {
  std::string bytes(kMagic);
  for (const HistoryEntry& entry : entries) bytes += encodeHistoryEntry(entry);
  return bytes;
}

std::vector<std::string> append(const HistoryEntry& entry, std::uint64_t recordBefore = 0,
                                LastEntry last = LastEntry::Kept, bool logStillHolds = false) {
  return appendToHistory(
      systemDisk(), {entry, recordBefore, last, [=](const LogBytes&) { return logStillHolds; }});
}

std::vector<HistoryEntry> entriesOnDisk() { return decodeHistory(readFile(kHistoryName)).entries; }

// The counters of the record, every one of the 164 of its four groups (65 general, 40
// bulletins, 50 doors, 8 menu hooks and the drops to DOS), named by the field and an array's
// element by its index from 0, at the offsets of the record's layout.
TEST(HistoryFile, NamesEveryCounterOfTheRecordInRecordOrder) {
  const std::vector<HistoryCounter>& counters = historyCounters();
  ASSERT_EQ(counters.size(), 65u + 40u + 50u + 9u);
  struct Case {
    std::size_t index;
    const char* name;
    std::size_t offset;
  };
  const Case cases[] = {
      {0, "TotalLogons", 102},        {9, "Logons38400", 138},      {10, "CallsByDay_0", 142},
      {16, "CallsByDay_6", 166},      {17, "CallsByHour_0", 170},   {40, "CallsByHour_23", 262},
      {41, "LogoffNormal", 266},      {64, "NewsletterReads", 358}, {65, "BulletinReads_0", 377},
      {104, "BulletinReads_39", 533}, {105, "DoorUses_0", 1472},    {154, "DoorUses_49", 1668},
      {155, "HookUses_0", 2837},      {162, "HookUses_7", 2865},    {163, "DosDrops", 2869},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counters[c.index].name, c.name) << c.index;
    EXPECT_EQ(counters[c.index].offset, c.offset) << c.name;
  }
}

TEST(HistoryFile, ChangesAreWhatEachCounterGainedWrappingAt32Bits) {
  StatsRecord before;
  before.TotalLogons = 10;
  before.OtherUp = 5;
  before.DosDrops = 2147483647;
  StatsRecord after = before;
  after.TotalLogons = 13;
  after.OtherUp = 2;                 // set from a difference: it may go down
  after.DosDrops = -2147483647 - 1;  // one more wraps
  after.DoorUses[49] = 4;
  const std::vector<Counter> changes = counterChanges(encode(before), encode(after));
  EXPECT_EQ(changes[0], 3);
  EXPECT_EQ(changes[154], 4);
  EXPECT_EQ(changes[163], 1);
  const std::size_t otherUp = 59;  // the 60th general counter, at offset 338
  ASSERT_EQ(historyCounters()[otherUp].name, "OtherUp");
  EXPECT_EQ(changes[otherUp], -3);
}

TEST(HistoryFile, EntriesReadBackAsWritten) {
  const std::vector<HistoryEntry> entries = {runEntry("12-16-1994", 120, 7),
                                             resetEntry(kResetGeneral | kResetHooks, 1, 2),
                                             runEntry("12-17-1994", 0, 0)};
  const HistoryContents contents = decodeHistory(historyOf(entries));
  EXPECT_FALSE(contents.damaged);
  EXPECT_EQ(contents.entries, entries);
  EXPECT_EQ(resetGroupNames(kResetGeneral | kResetHooks), "General + Menu hooks");
  EXPECT_EQ(resetGroupNames(kResetBulletins | kResetDoors), "Bulletins + Doors");
  // A run a night: a year within a few MiB.
  EXPECT_LT(encodeHistoryEntry(entries[0]).size(), 1024u);
}

// An append stopped after any number of its bytes, or a power cut's zeros behind the last
// entry: the whole entries in front are read, and the next append goes where they end.
TEST(HistoryFile, ATornEndIsToldFromAWholeEntry) {
  const std::string whole = historyOf({runEntry("12-16-1994", 120, 7)});
  const std::string next = encodeHistoryEntry(runEntry("12-17-1994", 30, 2));
  for (std::size_t cut = 0; cut < next.size(); ++cut) {
    const HistoryContents contents = decodeHistory(whole + next.substr(0, cut));
    EXPECT_FALSE(contents.damaged) << cut;
    EXPECT_EQ(contents.entries.size(), 1u) << cut;
    EXPECT_EQ(contents.wholeEnd, whole.size()) << cut;
  }
  for (std::size_t cut = 0; cut < kMagic.size(); ++cut)
    EXPECT_FALSE(decodeHistory(kMagic.substr(0, cut)).damaged) << cut;
  const HistoryContents zeros = decodeHistory(whole + std::string(4096, '\0'));
  EXPECT_FALSE(zeros.damaged);
  EXPECT_EQ(zeros.entries.size(), 1u);
}

TEST(HistoryFile, BytesThatAreNoHistoryOfThisVersionAreDamaged) {
  const std::string one = encodeHistoryEntry(runEntry("12-16-1994", 120, 7));
  const std::string two = encodeHistoryEntry(runEntry("12-17-1994", 30, 2));
  std::string changed = std::string(kMagic) + one + two;
  changed[kMagic.size() + 40] ^= 1;  // a byte of the first entry, a whole one behind it
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another version", "TLYXHST2" + one},
      {"no history at all", "18:12 TOM BAKER LOGGED ON\r\n"},
      {"an entry changed", changed},
  };
  for (const auto& c : cases) EXPECT_TRUE(decodeHistory(c.bytes).damaged) << c.what;
}

TEST(HistoryFile, AppendsBeginAHistoryAndGoBehindItsWholeEntries) {
  TempDir dir;
  EXPECT_TRUE(append(runEntry("12-16-1994", 120, 7)).empty());
  // The next append finds a torn end behind it: the end is cut off.
  const std::string torn = encodeHistoryEntry(runEntry("12-17-1994", 1, 1));
  writeFile(kHistoryName, readFile(kHistoryName) + torn.substr(0, torn.size() / 2));
  EXPECT_TRUE(append(runEntry("12-18-1994", 30, 2)).empty());
  EXPECT_EQ(readFile(kHistoryName),
            historyOf({runEntry("12-16-1994", 120, 7), runEntry("12-18-1994", 30, 2)}));
}

// The damaged file is kept under a name of its own, byte for byte, and a new history holds
// the new entry; a second damaged history does not take the first one's place.
TEST(HistoryFile, ADamagedHistoryIsKeptAsideAndANewOneBegun) {
  TempDir dir;
  const std::string damaged = "not a history\r\n";
  writeFile(kHistoryName, damaged);
  std::vector<std::string> said = append(runEntry("12-16-1994", 120, 7));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0],
            "Tallyx.hst is damaged (it does not begin as a history of this version): kept aside "
            "as Tallyx.hst.damaged; a new history begins");
  EXPECT_EQ(readFile("Tallyx.hst.damaged"), damaged);
  EXPECT_EQ(entriesOnDisk(), std::vector<HistoryEntry>{runEntry("12-16-1994", 120, 7)});

  writeFile(kHistoryName, "TLYXHST9");
  said = append(runEntry("12-17-1994", 3, 1));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("kept aside as Tallyx.hst.damaged.1;"), std::string::npos) << said[0];
  EXPECT_EQ(readFile("Tallyx.hst.damaged"), damaged);
  EXPECT_EQ(readFile("Tallyx.hst.damaged.1"), "TLYXHST9");
  // Both are files of the programs' own: never a log or a bulletin.
  for (const char* name :
       {"Tallyx.hst", "TALLYX.HST", "Tallyx.hst.damaged", "Tallyx.hst.damaged.1"})
    EXPECT_TRUE(ownFileAt(systemDisk(), name).has_value()) << name;
}

// The run that finishes a stopped one replaces the stopped run's entry: the same stretch,
// whose counted bytes the log still holds. Another stretch, bytes the log no longer holds
// (a night of a log emptied since), or a run that finishes none, are appended.
TEST(HistoryFile, TheEntryOfTheStoppedRunIsReplacedByTheRunThatFinishesIt) {
  const HistoryEntry stopped = runEntry("12-16-1994", 120, 7);
  HistoryEntry finishing = runEntry("12-17-1994", 125, 8);
  HistoryEntry otherStretch = finishing;
  otherStretch.stretch.start += 1;
  const struct {
    const char* what;
    HistoryEntry entry;
    LastEntry last;
    bool logStillHolds;
    std::size_t entries;
  } cases[] = {
      {"the finishing run", finishing, LastEntry::ReplacedWhenSameStretch, true, 1},
      {"the log no longer holds the bytes", finishing, LastEntry::ReplacedWhenSameStretch, false,
       2},
      {"another stretch", otherStretch, LastEntry::ReplacedWhenSameStretch, true, 2},
      {"a run that finishes none", finishing, LastEntry::Kept, true, 2},
  };
  for (const auto& c : cases) {
    TempDir dir;
    append(stopped);
    append(c.entry, 0, c.last, c.logStillHolds);
    const std::vector<HistoryEntry> entries = entriesOnDisk();
    ASSERT_EQ(entries.size(), c.entries) << c.what;
    EXPECT_EQ(entries.back(), c.entry) << c.what;
  }
}

// A reset is appended before its save: when the record on the disk is still the record
// before it, the save never came, and the next append goes over it; a reader leaves it out.
TEST(HistoryFile, AResetWhoseSaveNeverCameIsDropped) {
  const std::uint64_t before = 11;
  const std::uint64_t after = 22;
  const struct {
    const char* what;
    std::uint64_t recordOnDisk;
    std::size_t entries;
  } cases[] = {
      {"saved", after, 3},
      {"not saved", before, 2},
      {"saved, and the record changed since", 33, 3},
  };
  for (const auto& c : cases) {
    TempDir dir;
    append(runEntry("12-16-1994", 120, 7));
    append(resetEntry(kResetDoors, before, after));
    EXPECT_EQ(readHistory(systemDisk(), c.recordOnDisk).size(), c.entries - 1) << c.what;
    append(runEntry("12-17-1994", 3, 1), c.recordOnDisk);
    EXPECT_EQ(entriesOnDisk().size(), c.entries) << c.what;
  }
  // A reset that changed nothing is kept: saved or not, the record is the same.
  TempDir dir;
  append(resetEntry(kResetDoors, before, before));
  EXPECT_EQ(readHistory(systemDisk(), before).size(), 1u);
}

}  // namespace
}  // namespace tallyx
