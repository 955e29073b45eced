/*
 * Turns the stored history into CSV, a header and then a row for each entry, and sends it to
 * standard output or to a file. writeHistoryCsv leads: it checks the directories, reads the whole
 * history, and only then touches the destination. Texts from an entry pass through asUtf8 first
 * and csvField second, so that quoting sees the final characters. Header and rows have to agree on
 * the number and order of columns, which both take from the list of history counters.
 */
#include "creator/history_csv.h"

#include <optional>

#include "creator/bulletin_file.h"
#include "platform/directory_trust.h"
#include "platform/dos_names.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "store/own_files.h"
#include "store/stats_file.h"

namespace tallyx::creator {
namespace {

// For standard output only; BulletinFile ends its lines itself.
constexpr const char* kLineEnd = "\r\n";

// How many bytes the well-formed UTF-8 character at the start of `bytes` takes; 0 when none
// begins there (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8Length(std::string_view bytes) {
  // Unsigned, so that bytes from 0x80 up compare as such. `bytes` must not be empty, which
  // asUtf8's loop sees to.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // The range of the second byte alone; later ones may be anything from 80 to BF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out: they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would be U+07FF, which fits in two bytes, so the second byte starts at A0 here.
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    // F4 90 80 80 would be U+110000, one past the last character.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the bytes behind the lead are read: a character cut off at the end counts as
  // malformed.
  if (bytes.size() < length) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

// Nothing when there is no statistics file, which is looked for before it is opened. The checksum
// is taken over the record encoded anew.
std::optional<std::uint64_t> recordNow(Disk& disk) {
  if (!disk.exists(findAsDos(disk, kStatsFileName))) return std::nullopt;
  StatsFile stats = StatsFile::toRead(disk);
  const RecordBytes bytes = encode(stats.read());
  stats.close();
  return recordChecksum(bytes);
}

}  // namespace

std::string asUtf8(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  while (!bytes.empty()) {
    const std::size_t length = utf8Length(bytes);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(bytes[0]);
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
      // Only one byte is dropped, so the text behind a stray lead survives: E9 41 becomes \xE9A.
      bytes.remove_prefix(1);
    } else {
      text += bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return text;
}

// Quotes only where a comma, quote or line break demands it, and doubles inner quotes: a,"b
// becomes "a,""b".
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string historyHeader() {
  std::string row = "Date,Time,Log,Lines";
  for (const HistoryCounter& counter : historyCounters()) row += "," + counter.name;
  return row + ",Reset";
}

// Both kinds of row have the header's columns, four, the counters and Reset. With two counters a
// reset row is date,time,,,,,groups: six commas, as in the header.
std::string historyRow(const HistoryEntry& entry) {
  std::string row = csvField(asUtf8(entry.date)) + "," + csvField(asUtf8(entry.time)) + ",";
  if (entry.kind == HistoryEntry::Kind::Reset) {
    // The log and the lines empty, then every counter's, then the groups.
    row += ",";
    row += std::string(historyCounters().size(), ',');
    return row + "," + csvField(resetGroupNames(entry.groups));
  }
  row += csvField(asUtf8(entry.logPath)) + "," + std::to_string(entry.lines);
  for (const Counter change : entry.changes) {
    row += ',';
    row += std::to_string(change);
  }
  // The closing comma leaves the Reset column empty.
  return row + ",";
}

ExitStatus writeHistoryCsv(const std::string& target, Disk& disk,
                           const std::function<void(std::string_view)>& toStandardOutput) {
  const bool toFile = target != kStandardOutput;
  std::vector<std::string> directories = {"."};
  if (toFile) directories.push_back(directoryOf(findAsDos(disk, target)));
  requireTrustedRun(disk, directories, "TLYX-RPT --history " + target);
  // Whether the file's directory takes a new file: where it does not, the file is written
  // where it lies.
  const NewFiles newFiles = toFile ? newFilesIn(disk, directories.back()) : NewFiles::Taken;
  // Read to the end before the target is opened, since BulletinFile may empty a file that it
  // writes in place; a history that cannot be read then costs the target nothing.
  const std::vector<HistoryEntry> entries = readHistory(disk, recordNow(disk));
  if (!toFile) {
    std::string csv = historyHeader() + kLineEnd;
    for (const HistoryEntry& entry : entries) csv += historyRow(entry) + kLineEnd;
    toStandardOutput(csv);
    return ExitStatus::Done;
  }
  // Written over the history itself, or over another file of the programs' own, it would end
  // what that holds.
  if (const std::optional<OwnFile> own = ownFileAt(disk, target))
    throw FileError(findAsDos(disk, target), FileOperation::Write,
                    "it is " + std::string(own->role));
  BulletinFile file(disk, target, newFiles);
  file.writeLine(historyHeader());
  for (const HistoryEntry& entry : entries) file.writeLine(historyRow(entry));
  // Writes the lines still gathered and puts the finished file in its place; without it the target
  // would not be complete.
  file.close();
  return ExitStatus::Done;
}

}  // namespace tallyx::creator
