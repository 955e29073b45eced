/*
 * Pins the byte layout of the statistics record and the way StatsFile reads and writes it. The
 * record is filled by field name while the expected image is built from literal offsets, so a
 * field that moves or changes width shows up as a differing byte. A second group of checks walks
 * the layout itself for gaps and overlaps. The file tests then run a record through read, change,
 * write and close on a real disk, for a missing, a short and an overlong file.
 */
#include "record/stats_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "record/record_layout.h"
#include "store/stats_file.h"
#include "tests/support/disk_traits.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::TempDir;
using testkit::readFile;
using testkit::writeFile;

// Writes the low byte first, whatever the byte order of the host: 0x01020304 becomes 04 03 02 01.
void put32(RecordBytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Copies neither a terminating NUL nor padding, so callers spell out the blanks a stored text is
// filled with.
void putText(RecordBytes& bytes, std::size_t offset, const char* text) {
  std::memcpy(bytes.data() + offset, text, std::strlen(text));
}

TEST(StatsRecord, EveryFieldLandsAtItsOffsetLittleEndian) {
  StatsRecord record;
  store(record.SetupDate, "03-12-1994");
  store(record.SetupTime, "23:05");
  record.HighestDoor = 48;
  record.HighestBulletin = -2;
  store(record.SysopFirstName, "Ann");
  store(record.SysopLastName, "Lee");
  store(record.BbsName, "The Board");
  record.Reserved = {1, 2, 3, 4, 5, 6, 7, 8};
  record.TotalLogons = 0x01020304;
  record.Logons38400 = -1;
  // Saturday is the first slot of the week and Friday the last: 142 + 6 * 4 = 166, the offset
  // expected below.
  record.CallsByDay[kSaturday] = 7;
  record.CallsByDay[kFriday] = 6;
  record.CallsByHour[0] = 100;
  record.CallsByHour[23] = 123;
  record.LogoffNormal = 11;
  record.NewsletterReads = 12;
  store(record.BulletinSetupDate, "01-01-2000");
  record.BulletinReads[0] = 1;
  record.BulletinReads[39] = 40;
  store(record.BulletinNames[0], "News");
  store(record.BulletinNames[39], "Forty");
  store(record.DoorSetupTime, "00:01");
  record.DoorUses[49] = 50;
  store(record.DoorNames[49], "Door fifty");
  store(record.HookSetupDate, "12-31-1999");
  record.HookUses[7] = 8;
  record.DosDrops = 9;
  // Longer than its 23-byte slot, so the image below holds only "Sysop hook two with a l".
  store(record.HookNames[7], "Sysop hook two with a long name");

  // Starts as zeros, which also checks that fields never set above encode as zero bytes, texts
  // included, and not as blanks.
  RecordBytes expected{};
  putText(expected, 0, "03-12-1994");
  putText(expected, 10, "23:05");
  expected[15] = 48;
  // -2 in 16 bits is 0xFFFE, stored as FE FF.
  expected[17] = static_cast<char>(0xFE);
  expected[18] = static_cast<char>(0xFF);
  putText(expected, 19, "Ann            ");
  putText(expected, 34, "Lee                 ");
  putText(expected, 54, "The Board                               ");
  for (std::size_t i = 0; i < 8; ++i) expected[94 + i] = static_cast<char>(i + 1);
  put32(expected, 102, 0x01020304);
  put32(expected, 138, 0xFFFFFFFF);
  put32(expected, 142, 7);
  put32(expected, 166, 6);
  put32(expected, 170, 100);
  put32(expected, 262, 123);
  put32(expected, 266, 11);
  put32(expected, 358, 12);
  putText(expected, 362, "01-01-2000");
  put32(expected, 377, 1);
  put32(expected, 533, 40);
  putText(expected, 537, "News                   ");
  // Names are 23 bytes apart: 537 + 39 * 23 = 1434.
  putText(expected, 1434, "Forty                  ");
  putText(expected, 1467, "00:01");
  put32(expected, 1668, 50);
  putText(expected, 2799, "Door fifty             ");
  putText(expected, 2822, "12-31-1999");
  put32(expected, 2865, 8);
  put32(expected, 2869, 9);
  putText(expected, 3034, "Sysop hook two with a l");

  const RecordBytes bytes = encode(record);
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
  }
  // Decodes the hand-built image rather than the encoder's output, so matching mistakes in encode
  // and decode can't cancel out.
  EXPECT_EQ(decode(expected), record);
}

TEST(StatsRecord, TheFieldsCoverAllBytesWithoutGapOrOverlap) {
  std::size_t next = 0;
  const StatsRecord record;
  // Relies on fields being visited in ascending offset order; `next` is the end of the previous
  // one. A larger offset means a gap, a smaller one an overlap.
  layout::forEachField(record, [&](std::size_t offset, const auto& field) {
    EXPECT_EQ(offset, next);
    next = offset + layout::encodedSize(field);
  });
  EXPECT_EQ(next, kRecordSize);
}

TEST(StatsRecord, CounterGroupsSpanTheirFieldsBytes) {
  // First and last byte of each group, inclusive.
  const struct {
    ByteRange group;
    std::size_t first;
    std::size_t last;
  } groups[] = {
      {kGeneralCounters, 102, 361},
      {kBulletinCounters, 377, 536},
      {kDoorCounters, 1472, 1671},
      {kHookCounters, 2837, 2872},
  };
  for (const auto& g : groups) {
    EXPECT_EQ(g.group.offset, g.first);
    EXPECT_EQ(g.group.offset + g.group.size - 1, g.last);
  }
}

TEST(StatsFile, AMissingFileIsCreatedEmptyAndReadsAsZeros) {
  TempDir dir;
  StatsFile file(systemDisk(), NewFiles::Taken);
  EXPECT_EQ(file.read(), StatsRecord{});
  file.close();
  EXPECT_TRUE(std::filesystem::exists("Tallyx.dat"));
  // Reading supplies the zeros in memory only; the file grows when a record is written.
  EXPECT_EQ(std::filesystem::file_size("Tallyx.dat"), 0u);
}

TEST(StatsFile, AShortFileReadsZeroPaddedAndIsWrittenWhole) {
  TempDir dir;
  // Ends inside a hook name: HookNames[5] starts at 2873 + 5 * 23 = 2988, so 12 of its bytes are
  // ones and the rest zeros.
  std::string bytes(3000, '\x01');
  writeFile("Tallyx.dat", bytes);
  StatsFile file(systemDisk(), NewFiles::Taken);
  StatsRecord record = file.read();
  RecordBytes expected{};
  std::memset(expected.data(), 1, 3000);
  EXPECT_EQ(encode(record), expected);

  record.DosDrops = 5;
  file.write(record);
  file.close();
  const std::string written = readFile("Tallyx.dat");
  ASSERT_EQ(written.size(), kRecordSize);
  EXPECT_EQ(written.substr(0, 2869), std::string(expected.data(), 2869));
  // The explicit length keeps the NULs, which would otherwise end the literal after one byte.
  EXPECT_EQ(written.substr(2869, 4), std::string("\x05\0\0\0", 4));
}

TEST(StatsFile, BytesAfterTheRecordSurvive) {
  TempDir dir;
  const std::string tail = "tail bytes beyond record one";
  writeFile("TALLYX.DAT", std::string(kRecordSize, '\0') + tail);
  StatsFile file(systemDisk(), NewFiles::Taken);
  StatsRecord record = file.read();
  record.TotalLogons = 1;
  file.write(record);
  file.close();
  // Where names ignore case, "Tallyx.dat" would reach the same file and exist anyway, so the check
  // holds only on case-sensitive disks.
  if (testkit::namesDifferByCase()) {
    EXPECT_FALSE(std::filesystem::exists("Tallyx.dat"));  // the DOS name was found, not a new file
  }
  const std::string written = readFile("TALLYX.DAT");
  EXPECT_EQ(written.size(), kRecordSize + tail.size());
  EXPECT_EQ(written.substr(kRecordSize), tail);
  EXPECT_EQ(written[102], 1);
}

TEST(FixedText, StoresBlankFilledOrCut) {
  FixedText<5> field{};
  store(field, "ab");
  EXPECT_EQ(text(field), "ab   ");
  store(field, "abcdefg");
  EXPECT_EQ(text(field), "abcde");
}

}  // namespace
}  // namespace tallyx
