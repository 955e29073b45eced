/*
 * Keeps a file of counter changes and counter resets: eight magic bytes, then entries that each
 * hold a length, a body and a checksum. Writing decodes what is there, chooses a place for the new
 * entry, cuts the file at that place and writes. Checksums of the record before and after a reset
 * tell whether its save came, so a reset has to be appended before the record is written. The
 * encoder and the take functions are two halves of one format and must change together, field by
 * field.
 */
#include "store/history_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <type_traits>

#include "common/refusal.h"
#include "platform/dos_names.h"
#include "platform/file.h"
#include "record/record_layout.h"
#include "store/own_files.h"
#include "store/side_file.h"
#include "store/stats_file.h"

namespace tallyx {
namespace {

// Entries start right behind these eight bytes, so the first one is at offset 8.
constexpr std::string_view kMagic = "TLYXHST1";
constexpr std::size_t kDateLength = 10;
constexpr std::size_t kTimeLength = 5;
constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kCounterSize = 4;
// No body is longer: a run with the longest path, all its counters and its numbers.
constexpr std::uint64_t kLongestBody =
    8 + kDateLength + kTimeLength + 8 * 9 + kLongestPath + 8 + kCounterSize * 200;
constexpr int kMostKeptAside = 10;
constexpr const char* kNotThisVersion = "it does not begin as a history of this version";

// The order here is the order in which resetGroupNames joins the names.
constexpr struct {
  unsigned group;
  const char* name;
} kGroupNames[] = {
    {kResetGeneral, "General"},
    {kResetBulletins, "Bulletins"},
    {kResetDoors, "Doors"},
    {kResetHooks, "Menu hooks"},
};

// An exact type match, without conversions: a field of another integer type is not taken for a
// counter.
template <class T>
constexpr bool kIsCounter = std::is_same_v<std::remove_cv_t<T>, Counter>;

// The order found here is the order of the changes in a run entry. The record's values do not
// matter, just the types, names, sizes and offsets of its fields.
std::vector<HistoryCounter> countersOfTheLayout() {
  std::vector<HistoryCounter> counters;
  const StatsRecord record;
  layout::forEachNamedField(record, [&](std::size_t offset, const auto& field, const char* name) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (kIsCounter<Field>) {
      counters.push_back({name, offset});
    } else if constexpr (!layout::kIsInteger<Field>) {
      if constexpr (kIsCounter<typename Field::value_type>) {
        // An array X of three counters at offset 100 gives X_0 at 100, X_1 at 104 and X_2 at 108.
        for (std::size_t k = 0; k < field.size(); ++k)
          counters.push_back(
              {std::string(name) + "_" + std::to_string(k), offset + kCounterSize * k});
      }
    }
  });
  return counters;
}

// Reads the lowest byte first in the file, whatever the machine's own order: 01 02 00 00 gives
// 513. The cast to an unsigned byte keeps a byte of 0x80 or more from spreading its sign over the
// higher bits.
Counter counterAt(const RecordBytes& record, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = kCounterSize; i-- > 0;)
    value = (value << 8) | static_cast<std::uint8_t>(record[offset + i]);
  return static_cast<Counter>(value);
}

// The reverse of takeCounter: 513 goes out as 01 02 00 00. Shifting is done on the unsigned form,
// so no sign bits come in from the left.
void putCounter(std::string& out, Counter value) {
  auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < kCounterSize; ++i, bits >>= 8) out += static_cast<char>(bits & 0xFF);
}

// Takes four bytes off the front of `in`; when fewer are left, both `in` and `value` stay as they
// were.
bool takeCounter(std::string_view& in, Counter& value) {
  if (in.size() < kCounterSize) return false;
  std::uint32_t bits = 0;
  for (std::size_t i = kCounterSize; i-- > 0;)
    bits = (bits << 8) | static_cast<std::uint8_t>(in[i]);
  value = static_cast<Counter>(bits);
  in.remove_prefix(kCounterSize);
  return true;
}

bool takeText(std::string_view& in, std::size_t length, std::string& text) {
  if (in.size() < length) return false;
  text = std::string(in.substr(0, length));
  in.remove_prefix(length);
  return true;
}

// Reads the fields in the order encodeHistoryEntry puts them. A false return may leave the entry
// half filled, which is harmless because entryOf then drops it.
bool takeRun(std::string_view& in, HistoryEntry& entry) {
  std::uint64_t linesInFront = 0;
  std::uint64_t lines = 0;
  std::uint64_t pathLength = 0;
  std::uint64_t count = 0;
  // The path length is held against its limit before text of that length is taken. The count must
  // equal today's number of counters, so adding or removing a counter in the record makes existing
  // run entries unreadable.
  if (!takeNumber(in, entry.stretch.start) || !takeNumber(in, linesInFront) ||
      !takeNumber(in, entry.stretch.recordBefore) || !takeLogBytes(in, entry.stretch.counted) ||
      !takeNumber(in, lines) || !takeNumber(in, pathLength) || pathLength > kLongestPath ||
      !takeText(in, static_cast<std::size_t>(pathLength), entry.logPath) ||
      !takeNumber(in, count) || count != historyCounters().size())
    return false;
  entry.stretch.linesInFront = static_cast<std::int64_t>(linesInFront);
  entry.lines = static_cast<std::int64_t>(lines);
  entry.changes.resize(static_cast<std::size_t>(count));
  for (Counter& change : entry.changes)
    if (!takeCounter(in, change)) return false;
  return true;
}

// A reset must name at least one group and may use just the lowest four bits, so 0 and 16 are both
// refused.
bool takeReset(std::string_view& in, HistoryEntry& entry) {
  std::uint64_t groups = 0;
  if (!takeNumber(in, groups) || groups == 0 || groups > 15 ||
      !takeNumber(in, entry.recordBefore) || !takeNumber(in, entry.recordAfter))
    return false;
  entry.groups = static_cast<unsigned>(groups);
  return true;
}

// The entry whose body is `body` (its checksum already held against it).
std::optional<HistoryEntry> entryOf(std::string_view body) {
  HistoryEntry entry;
  std::uint64_t kind = 0;
  if (!takeNumber(body, kind) || !takeText(body, kDateLength, entry.date) ||
      !takeText(body, kTimeLength, entry.time))
    return std::nullopt;
  entry.kind = static_cast<HistoryEntry::Kind>(kind);
  // Kind 1 is a run and kind 2 a reset; another number reads as no entry. Bytes left over behind
  // the last field also refuse the body, even though its checksum held.
  const bool read = kind == 1 ? takeRun(body, entry) : kind == 2 ? takeReset(body, entry) : false;
  if (!read || !body.empty()) return std::nullopt;
  return entry;
}

// The entry at the start of `rest` and its length, or none when no whole entry is there.
std::optional<std::pair<HistoryEntry, std::uint64_t>> entryAt(std::string_view rest) {
  std::string_view in = rest;
  std::uint64_t length = 0;
  // Testing the length against kLongestBody first keeps a huge value from wrapping around in
  // `length + 8`.
  if (!takeNumber(in, length) || length > kLongestBody || in.size() < length + 8)
    return std::nullopt;
  // The checksum covers the length as well as the body, so the sealed part starts at `rest` and
  // not behind the length. A reset has a body of 47 bytes and so takes 8 + 47 + 8 = 63.
  std::string_view sealedPart = rest.substr(0, static_cast<std::size_t>(8 + length + 8));
  if (!unseal(sealedPart)) return std::nullopt;
  std::optional<HistoryEntry> entry = entryOf(in.substr(0, static_cast<std::size_t>(length)));
  if (!entry) return std::nullopt;
  return std::pair{std::move(*entry), 8 + length + 8};
}

// Whether what does not read at the start of `rest` is a torn end: an entry that claims more
// bytes than the file holds, or only zeros (what a power cut leaves of an append).
bool isTornEnd(std::string_view rest) {
  std::string_view in = rest;
  std::uint64_t length = 0;
  // A length above kLongestBody does not count as torn here, since no append writes one. An entry
  // that is there in full but fails its checksum is damage too, unless the rest is zeros.
  if (!takeNumber(in, length) || (length <= kLongestBody && in.size() < length + 8)) return true;
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c == '\0'; });
}

// The errors of an open that mean this user may not have the file here: no permission, a read-only
// disk, or a symbolic link in the way. With these the run goes on without a history.
bool refusedByTheDirectory(int code) {
  return code == EACCES || code == EPERM || code == EROFS || code == ELOOP;
}

// A new history gets the record's owner, group and permissions, as far as the disk lets it:
// whoever may read or write the record may read or write its history.
void likeTheRecord(Disk& disk, File& file) {
#ifndef _WIN32
  struct stat record {};
  if (disk.stat(findAsDos(disk, kStatsFileName), record) != 0) return;
  const struct stat made = file.identity();
  if (made.st_uid != record.st_uid || made.st_gid != record.st_gid) {
    // Giving a file to another user usually needs privileges, while its owner may often change the
    // group. So a refused change is tried again for the group alone; -1 leaves the owner as it is.
    if (!file.giveOwner(record.st_uid, record.st_gid))
      file.giveOwner(static_cast<uid_t>(-1), record.st_gid);
  }
  // The mask drops execute and special bits: a record with 0755 gives a history with 0644.
  file.givePermissions(record.st_mode & 0666);
#else
  (void)disk;
  (void)file;
#endif
}

// The name a new file of the history first gets flushed into its directory, so that an entry
// flushed into it is not lost with its name in a power cut.
void flushTheDirectory(Disk& disk) {
  // Flushing is a best effort: a directory that cannot be opened is passed over without a word.
  const int directory = disk.open(".", O_RDONLY | O_DIRECTORY, 0);
  if (directory < 0) return;
  disk.fsync(directory);
  disk.close(directory);
}

// An empty `file` means that no history is kept this run. `made` tells appendToHistory to flush
// the directory as well.
struct OpenHistory {
  std::unique_ptr<File> file;
  bool made = false;
};

// Tallyx.hst open to be appended to, created when missing; none, and the one line said, when
// the history cannot be kept this run.
OpenHistory openHistory(Disk& disk, std::vector<std::string>& said) {
  const std::string name = findAsDos(disk, kHistoryName);
  OpenHistory history;
  // Asked before the open, which creates the file and would make the answer useless.
  history.made = !disk.exists(name);
  try {
    history.file = std::make_unique<File>(disk, name, File::Mode::OwnFile);
  } catch (const FileError& error) {
    // Other failures, such as a full disk, go on to the caller as FileError.
    if (error.operation() != FileOperation::Open || !refusedByTheDirectory(error.code())) throw;
    said.push_back(std::string("no history kept this run: ") + error.what());
    return {};
  }
  if (!S_ISREG(history.file->identity().st_mode)) {
    said.push_back("no history kept this run: " + name +
                   " is not a regular file (a pipe, a device or a directory)");
    return {};
  }
  // Another user's file under the history's name is never appended to, cut or moved aside.
  if (const auto why = whyNotOurs(disk, name, history.file->identity())) {
    said.push_back("no history kept this run: " + *why +
                   ": it is no file of these programs and was passed over; remove it");
    return {};
  }
  // Comes after both checks, so that the owner and permissions of a foreign file are not touched.
  if (history.made) likeTheRecord(disk, *history.file);
  return history;
}

// Moves a damaged history out of the way under a name of its own; what is said of it.
std::string keepAside(Disk& disk, const std::string& why) {
  const std::string name = findAsDos(disk, kHistoryName);
  struct stat info {};
  // lstat looks at the name itself and does not follow a symbolic link. A file with a second hard
  // link is not moved either; the empty text returned tells the caller that nothing was kept
  // aside.
  if (disk.lstat(name, info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return "";
  for (int n = 0; n < kMostKeptAside; ++n) {
    std::string aside = kDamagedHistoryName;
    if (n > 0) aside += '.' + std::to_string(n);
    // A rename would replace an existing file silently, so taken names are skipped: first the
    // plain name, then .1 up to .9. When these ten are taken, the history stays where it is.
    if (disk.exists(findAsDos(disk, aside))) continue;
    if (disk.rename(name, aside) != 0) break;
    return name + " is damaged (" + why + "): kept aside as " + aside + "; a new history begins";
  }
  return "";
}

const HistoryEntry* lastEntry(const HistoryContents& contents) {
  return contents.entries.empty() ? nullptr : &contents.entries.back();
}

// Where the new entry goes: behind the whole entries, over a torn end, over a reset whose
// save never came, or over the entry of the stopped run this one finishes.
std::uint64_t placeOfTheEntry(const HistoryContents& contents, const HistoryAppend& append) {
  // With entries at 8 and 71 and the whole entries ending at 134, the new one goes to 71 when it
  // replaces the last and to 134 otherwise. An unsaved reset is looked for first, whatever kind of
  // entry comes now.
  if (endsInUnsavedReset(contents, append.recordOnDiskBefore)) return contents.starts.back();
  const HistoryEntry* last = lastEntry(contents);
  const HistoryEntry& entry = append.entry;
  // Start, lines in front and record before must all agree, and the caller's logStillHolds must
  // confirm the bytes counted earlier. Without that function nothing is replaced and the entry
  // goes behind the others.
  if (append.last == LastEntry::ReplacedWhenSameStretch && last != nullptr &&
      last->kind == HistoryEntry::Kind::Run && entry.kind == HistoryEntry::Kind::Run &&
      last->stretch.start == entry.stretch.start &&
      last->stretch.linesInFront == entry.stretch.linesInFront &&
      last->stretch.recordBefore == entry.stretch.recordBefore && append.logStillHolds &&
      append.logStillHolds(last->stretch.counted))
    return contents.starts.back();
  return contents.wholeEnd;
}

}  // namespace

// Built once, at the first call, and shared from then on.
const std::vector<HistoryCounter>& historyCounters() {
  static const std::vector<HistoryCounter> counters = countersOfTheLayout();
  return counters;
}

// General and doors together give "General + Doors"; no known group gives an empty text.
std::string resetGroupNames(unsigned groups) {
  std::string names;
  for (const auto& group : kGroupNames) {
    if ((groups & group.group) == 0) continue;
    if (!names.empty()) names += " + ";
    names += group.name;
  }
  return names;
}

// One change for each of historyCounters(), in that order: 5 before and 12 after gives 7. The
// subtraction wraps, so a counter that ran over its limit still gives the right difference.
std::vector<Counter> counterChanges(const RecordBytes& before, const RecordBytes& after) {
  std::vector<Counter> changes;
  for (const HistoryCounter& counter : historyCounters())
    changes.push_back(
        wrappingSubtract(counterAt(after, counter.offset), counterAt(before, counter.offset)));
  return changes;
}

std::uint64_t recordChecksum(const RecordBytes& record) {
  return checksumOf(std::string_view(record.data(), record.size()));
}

// A path over 4096 bytes is cut, because takeRun would refuse it and the history would then count
// as damaged.
std::string encodeHistoryEntry(const HistoryEntry& entry) {
  std::string body;
  putNumber(body, static_cast<std::uint64_t>(entry.kind));
  body += fixedWidth(entry.date, kDateLength);
  body += fixedWidth(entry.time, kTimeLength);
  if (entry.kind == HistoryEntry::Kind::Run) {
    putNumber(body, entry.stretch.start);
    putNumber(body, static_cast<std::uint64_t>(entry.stretch.linesInFront));
    putNumber(body, entry.stretch.recordBefore);
    putLogBytes(body, entry.stretch.counted);
    putNumber(body, static_cast<std::uint64_t>(entry.lines));
    const std::string path = entry.logPath.substr(0, kLongestPath);
    putNumber(body, path.size());
    body += path;
    putNumber(body, entry.changes.size());
    for (const Counter change : entry.changes) putCounter(body, change);
  } else {
    putNumber(body, entry.groups);
    putNumber(body, entry.recordBefore);
    putNumber(body, entry.recordAfter);
  }
  std::string out;
  putNumber(out, body.size());
  return sealed(out + body);
}

// Stops at the first entry that does not read, and keeps those in front of it even when the rest
// is damaged. `starts` and `entries` grow together, so starts.back() is the offset of the last
// entry.
HistoryContents decodeHistory(std::string_view bytes) {
  HistoryContents contents;
  // A file holding just "TLYX" is a beginning of the magic and passes; "TLYA" is damaged.
  if (bytes.size() < kMagic.size()) {
    // An empty file, or a new one whose first append was torn.
    contents.damaged = !kMagic.starts_with(bytes);
    if (contents.damaged) contents.why = kNotThisVersion;
    return contents;
  }
  if (!bytes.starts_with(kMagic)) {
    contents.damaged = true;
    contents.why = kNotThisVersion;
    return contents;
  }
  std::uint64_t at = kMagic.size();
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(static_cast<std::size_t>(at));
    auto entry = entryAt(rest);
    if (!entry) {
      contents.damaged = !isTornEnd(rest);
      if (contents.damaged) contents.why = "an entry in it does not read";
      break;
    }
    contents.entries.push_back(std::move(entry->first));
    contents.starts.push_back(at);
    at += entry->second;
  }
  contents.wholeEnd = at;  // behind the last whole entry, or behind the magic
  return contents;
}

// A reset that changed nothing has equal checksums before and after. The record on the disk cannot
// show whether it was saved, so it stays in the history.
bool endsInUnsavedReset(const HistoryContents& contents, std::uint64_t recordNow) {
  const HistoryEntry* last = lastEntry(contents);
  return last != nullptr && last->kind == HistoryEntry::Kind::Reset &&
         last->recordBefore != last->recordAfter && last->recordBefore == recordNow;
}

// The lines returned are for the user and do not always mean failure: a damaged history that was
// kept aside is reported, and the entry still goes into a new one.
std::vector<std::string> appendToHistory(Disk& disk, const HistoryAppend& append) {
  std::vector<std::string> said;
  OpenHistory history = openHistory(disk, said);
  if (!history.file) return said;
  std::string bytes = readWhole(*history.file);
  HistoryContents contents = decodeHistory(bytes);
  if (contents.damaged) {
    // Closed before the rename, as the name is opened afresh afterwards.
    history.file->close();
    const std::string kept = keepAside(disk, contents.why);
    if (kept.empty()) {
      said.push_back("no history kept this run: " + findAsDos(disk, kHistoryName) +
                     " is damaged and cannot be kept aside");
      return said;
    }
    said.push_back(kept);
    history = openHistory(disk, said);
    if (!history.file) return said;
    // Empty bytes make `begins` true below, so the new file gets its magic.
    bytes.clear();
    contents = HistoryContents{};
  }
  // Fewer than eight bytes cannot hold the magic, so the file is written again from offset 0.
  const bool begins = bytes.size() < kMagic.size();
  const std::uint64_t place = begins ? 0 : placeOfTheEntry(contents, append);
  const std::string out =
      (begins ? std::string(kMagic) : std::string()) + encodeHistoryEntry(append.entry);
  // Cut before writing: a replaced run may be longer than the new entry, and its leftover bytes
  // would then read as damage behind it.
  if (place < bytes.size()) history.file->truncate(place);
  history.file->writeAt(place, out);
  // The entry must be on the disk before the caller saves the record; otherwise a power cut could
  // leave a saved reset without its entry.
  history.file->sync();
  if (history.made) flushTheDirectory(disk);
  history.file->close();
  return said;
}

void dropUnsavedReset(Disk& disk, std::uint64_t recordOnDisk) {
  const std::string name = findAsDos(disk, kHistoryName);
  // openHistory would create a missing file, and there is nothing to drop from one.
  if (!disk.exists(name)) return;
  // What openHistory says is not passed on here; a history that cannot be opened for one of its
  // stated reasons is left alone.
  std::vector<std::string> said;
  OpenHistory history = openHistory(disk, said);
  if (!history.file) return;
  const HistoryContents contents = decodeHistory(readWhole(*history.file));
  if (endsInUnsavedReset(contents, recordOnDisk)) {
    history.file->truncate(contents.starts.back());
    history.file->sync();
  }
  history.file->close();
}

// A missing history reads as no entries, while a foreign or irregular file is refused. Without
// `recordNow` a reset whose save never came stays in the list.
std::vector<HistoryEntry> readHistory(Disk& disk, std::optional<std::uint64_t> recordNow) {
  const std::string name = findAsDos(disk, kHistoryName);
  if (!disk.exists(name)) return {};
  File file(disk, name, File::Mode::Inspect);
  if (!S_ISREG(file.identity().st_mode))
    throw Refusal(name + " is not a regular file (a pipe, a device or a directory)");
  if (const auto why = whyNotOurs(disk, name, file.identity()))
    throw Refusal(*why + ": it is no file of these programs; look at it and remove it to go on");
  const std::string bytes = readWhole(file);
  file.close();
  HistoryContents contents = decodeHistory(bytes);
  // Leaves the entry out of the answer but not out of the file, which is opened here just to be
  // read.
  if (recordNow && endsInUnsavedReset(contents, *recordNow)) contents.entries.pop_back();
  return std::move(contents.entries);
}

}  // namespace tallyx
