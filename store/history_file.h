#pragma once
// Tallyx.hst: the board's history beside the record. Tallyx.dat holds running totals; the
// history keeps what each run of TALLYX added to every counter, and when TLYX-SET cleared
// which groups, so that one night can be set beside another (TLYX-RPT --history writes it
// as CSV). It is only ever appended to; nothing else of the system reads it.
//
// Exactly once, as the counts are. A run's entry is part of its commit: it is appended and
// flushed after the record is saved and before the journal (store/journal.h) is removed.
// A run stopped before the append leaves its journal, and the run that finishes it appends
// the entry. A run stopped after the append leaves its journal too: the run that finishes
// it counts the same stretch again from the same record before, so it would add a second
// entry for that stretch. So an entry carries the stretch it covers, by what every journal
// of that stretch holds unchanged (where the stretch starts, the lines in front of it and
// a checksum of the record before), and the bytes in front of the end of what the run
// counted. A run that finishes a journal replaces the last entry when that entry covers
// the same stretch and the log still holds the bytes it names: the stopped run's entry,
// whose count the new one holds whole. Two nights of a log emptied each night may begin
// alike with the record unchanged between them; the bytes in front of their ends are not
// alike, so a night is never taken for the stopped run of the next.
//
// A reset by TLYX-SET is appended before the record is saved, with checksums of the record
// before and after it. Should the save never come (a stop in between), the record left is
// the record before: the next writer that appends (TALLYX or TLYX-SET) drops a last reset
// entry whose record before is the record it began from, and a reader leaves it out.
//
// The file is appended to in place, and each entry holds its length and a checksum, so that
// a torn end (a stop half-way through an append, a power cut's zeros) is told from a whole
// entry and cut off by the next append. Anything else that does not read as entries of this
// version is a damaged history: it is kept aside as Tallyx.hst.damaged (a number behind it
// when that is taken), the run says so in one line, and a new history begins. A history that
// cannot be opened (a directory that takes no new file, a file we may not write, no plain
// file) is not kept this run, said in one line; the count never stops for the history.
//
// Layout, the same file on Linux and Windows, all numbers 64-bit little-endian:
//   "TLYXHST1"           magic and version, once at the file's start
//   each entry           length     the bytes of its body
//                        body       kind: 1 a run of TALLYX, 2 a reset by TLYX-SET
//                                   date "MM-DD-YYYY", time "HH:MM" (the clock text of the
//                                   run's finish marker, or of the reset's stamps)
//                          a run:   stretch start, lines in front of it, checksum of the
//                                   record before; offset, length, checksum of the bytes in
//                                   front of the end of what the run counted; the lines the
//                                   run counted; path length, the log's path as given; the
//                                   number of counters (kHistoryCounters), then each
//                                   counter's change as 32-bit little-endian, in record order
//                          a reset: the groups cleared (bit 0 general, 1 bulletins, 2 doors,
//                                   3 menu hooks), checksums of the record before and after
//                        checksum   FNV-1a of the length and the body

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "record/stats_record.h"
#include "store/log_bytes.h"

namespace tallyx {

inline constexpr const char* kHistoryName = "Tallyx.hst";
// A damaged history kept aside: this name, or this name with ".1" to ".9" behind it.
inline constexpr const char* kDamagedHistoryName = "Tallyx.hst.damaged";

// A counter of the record as the history names it: the field's name, and for an element of
// an array field the name, an underscore and its index counted from 0.
struct HistoryCounter {
  std::string name;
  std::size_t offset;  // in the record's bytes
};
// Every counter of the record, in record order, from its layout.
const std::vector<HistoryCounter>& historyCounters();

// The counter groups a reset clears, in the order of the reset menu's questions.
enum ResetGroup : unsigned {
  kResetGeneral = 1,
  kResetBulletins = 2,
  kResetDoors = 4,
  kResetHooks = 8
};
// "General", "Bulletins", "Doors", "Menu hooks", of the groups in `groups`, joined by " + ".
std::string resetGroupNames(unsigned groups);

// The stretch a run counted, by what every journal of it holds.
struct HistoryStretch {
  std::uint64_t start = 0;
  std::int64_t linesInFront = 0;
  std::uint64_t recordBefore = 0;  // checksum of the record's bytes
  LogBytes counted;                // the bytes in front of the end of what the run counted
  bool operator==(const HistoryStretch&) const = default;
};

struct HistoryEntry {
  enum class Kind { Run = 1, Reset = 2 };
  Kind kind = Kind::Run;
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM"
  // A run:
  HistoryStretch stretch;
  std::int64_t lines = 0;
  std::string logPath;
  std::vector<Counter> changes;  // one a counter of historyCounters()
  // A reset:
  unsigned groups = 0;
  std::uint64_t recordBefore = 0;
  std::uint64_t recordAfter = 0;
  bool operator==(const HistoryEntry&) const = default;
};

// What each counter of `after` gained over `before` (wrapping, as the counters do).
std::vector<Counter> counterChanges(const RecordBytes& before, const RecordBytes& after);
std::uint64_t recordChecksum(const RecordBytes& record);

std::string encodeHistoryEntry(const HistoryEntry& entry);

// The history's bytes as read: the whole entries, where the whole ones end (a torn end
// lies behind), and whether the bytes are damaged (not a history of this version, or an
// entry that does not read though more follows it).
struct HistoryContents {
  std::vector<HistoryEntry> entries;
  std::vector<std::uint64_t> starts;  // where each entry begins
  std::uint64_t wholeEnd = 0;
  bool damaged = false;
  std::string why;  // what is wrong with a damaged history
};
HistoryContents decodeHistory(std::string_view bytes);

// Whether the last entry is a reset whose save never came: `recordNow` is the record on
// the disk, and it is still the record before that reset.
bool endsInUnsavedReset(const HistoryContents& contents, std::uint64_t recordNow);

// How an append goes with the last entry.
enum class LastEntry {
  Kept,
  // A run's entry replaces the last entry when that one is a run of the same stretch whose
  // counted bytes `logStillHolds` (the finishing of a stopped run).
  ReplacedWhenSameStretch,
};

struct HistoryAppend {
  HistoryEntry entry;
  std::uint64_t recordOnDiskBefore = 0;  // checksum of the record the writer began from
  LastEntry last = LastEntry::Kept;
  std::function<bool(const LogBytes&)> logStillHolds = {};
};

// Appends the entry to Tallyx.hst and flushes it. What there is to say (a damaged history
// kept aside, a history that cannot be kept) comes back as one line each; file failures of
// the append itself are FileErrors, as those of the record are.
std::vector<std::string> appendToHistory(Disk& disk, const HistoryAppend& append);

// Drops a last reset entry whose save never came (see above), for a save of TLYX-SET that
// clears nothing; a history that is not there, or cannot be opened, is left alone.
void dropUnsavedReset(Disk& disk, std::uint64_t recordOnDisk);

// The entries of Tallyx.hst for a reader: none when there is none; a reset whose save never
// came left out. A damaged history gives the entries in front of the damage.
std::vector<HistoryEntry> readHistory(Disk& disk, std::optional<std::uint64_t> recordNow);

}  // namespace tallyx
