#pragma once
// The files a run of TALLYX keeps beside the record for itself, each read whole and replaced
// whole: the journal (store/journal.h) and the resume points (store/resume_file.h). The steps
// are the same for each; what a file makes of a link, a foreign file or damage, and whether
// its replacement waits for the disk, is its policy, said where it is read or replaced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "platform/replacement.h"

namespace tallyx {

// What a read takes for what it finds under the name.
struct SideFileReading {
  const char* name;     // beside the record, as the programs make it
  std::size_t longest;  // no whole file is longer: the read stops behind this many bytes
  // A symbolic link under the name is damage, or no file at all; it is never followed.
  enum class Link { Damaged, Missing } link;
  // A file of another user's under the name (whyNotOurs) is refused, or passed over as none.
  enum class Foreign { Refused, PassedOver } foreign;
  // Whether an empty file is damage in itself, before any decoding: a journal renamed into
  // place whole is never empty, so one that is was emptied since.
  bool emptyIsDamaged;
  // Damage, found by the read or by the format's decoding, is refused, the refusal naming
  // this consequence ("the stretch it covers may be counted twice; remove it to go on"); or,
  // where it is null, taken as no file at all.
  const char* damageRefused;
};

// The file's bytes, up to a little over `reading.longest`; none where it is missing, passed
// over or damaged as the policy says. A FileError where it cannot be looked at or read; a
// Refusal for a FIFO, a device or a directory under the name, and as the policy says.
std::optional<std::string> readSideFileBytes(Disk& disk, const SideFileReading& reading);

// Damage the format found in the bytes: a Refusal, or nothing, as the policy says.
void sideFileDamaged(const SideFileReading& reading, const std::string& why);

// The file decoded by `decode(bytes, &why)`, which gives none for bytes that are not a whole
// file of a version it knows, and says why in `why`; none as readSideFileBytes() gives none,
// and for damage taken as no file.
template <class Decode>
auto readSideFile(Disk& disk, const SideFileReading& reading, Decode&& decode)
    -> std::invoke_result_t<Decode, std::string_view, std::string*> {
  const std::optional<std::string> bytes = readSideFileBytes(disk, reading);
  if (!bytes) return std::nullopt;
  std::string why;
  auto contents = decode(std::string_view(*bytes), &why);
  if (!contents) sideFileDamaged(reading, why);
  return contents;
}

// Gives the file beside the record `bytes` whole, renamed into place (platform/replacement.h);
// with Flush::Now the file and its directory are on the disk before this returns. False, and
// nothing written, where the record's directory takes no new file (`newFiles`: nothing is
// tried there), where the file cannot be replaced whole (a link, a second name: see
// Replacement::begin), may not be written or made all the same, or is another user's (it is
// passed over, never changed).
bool replaceSideFile(Disk& disk, const char* name, std::string_view bytes, Replacement::Flush flush,
                     NewFiles newFiles);

// Up to a little over `longest` bytes of `file` from its start, all of them where it is
// shorter.
std::string readWhole(File& file, std::uint64_t longest = UINT64_MAX);

}  // namespace tallyx
