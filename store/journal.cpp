#include "store/journal.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos_names.h"
#include "store/side_file.h"

namespace tallyx {
namespace {

constexpr std::string_view kMagic = "TLYXJNL3";
constexpr std::string_view kSecondMagic = "TLYXJNL2";
constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kLongestJournal = kMagic.size() + 8 * 10 + kLongestPath + kRecordSize;

// A journal is renamed into place whole: one that is not whole (a link, empty, changed, cut)
// is damaged, never taken as none, since its stopped run's stretch would then be lost; nor is
// another user's believed.
constexpr SideFileReading kReading{
    kJournalName,
    kLongestJournal,
    SideFileReading::Link::Damaged,
    SideFileReading::Foreign::Refused,
    /*emptyIsDamaged=*/true,
    /*damageRefused=*/"the stretch it covers may be counted twice; remove it to go on",
};

std::optional<Journal> fail(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

}  // namespace

std::string encodeJournal(const Journal& journal) {
  std::string out(kMagic);
  putLogBytes(out, journal.head);
  putLogBytes(out, journal.counted);
  putLogBytes(out, journal.boardHead);
  putLogBytes(out, journal.boardTail);
  putNumber(out, journal.startOffset);
  putNumber(out, static_cast<std::uint64_t>(journal.countedLines));
  putNumber(out, journal.logPath.size());
  out += journal.logPath;
  out.append(journal.recordBefore.data(), journal.recordBefore.size());
  return sealed(std::move(out));
}

std::optional<Journal> decodeJournal(std::string_view bytes, std::string* why) {
  const bool second = bytes.starts_with(kSecondMagic);
  if (!second && !bytes.starts_with(kMagic))
    return fail(why, "it does not begin as a journal of this version");
  if (!unseal(bytes)) return fail(why, "its checksum does not match (cut short or changed)");
  bytes.remove_prefix(kMagic.size());
  Journal journal;
  std::uint64_t lines = 0;
  std::uint64_t pathLength = 0;
  const auto takeBoardBytes = [&] {
    return second ||
           (takeLogBytes(bytes, journal.boardHead) && takeLogBytes(bytes, journal.boardTail));
  };
  if (!takeLogBytes(bytes, journal.head) || !takeLogBytes(bytes, journal.counted) ||
      !takeBoardBytes() || !takeNumber(bytes, journal.startOffset) || !takeNumber(bytes, lines) ||
      !takeNumber(bytes, pathLength) || pathLength > kLongestPath ||
      bytes.size() != pathLength + journal.recordBefore.size()) {
    return fail(why, "its fields do not fit together");
  }
  journal.countedLines = static_cast<std::int64_t>(lines);
  const auto pathSize = static_cast<std::size_t>(pathLength);  // within kLongestPath
  journal.logPath = std::string(bytes.substr(0, pathSize));
  bytes.remove_prefix(pathSize);
  std::copy(bytes.begin(), bytes.end(), journal.recordBefore.begin());
  return journal;
}

std::optional<Journal> readJournal(Disk& disk) {
  return readSideFile(disk, kReading, [](std::string_view bytes, std::string* why) {
    return decodeJournal(bytes, why);
  });
}

bool writeJournal(Disk& disk, const Journal& journal, NewFiles newFiles) {
  // Renamed over the one there is: a stopped run's journal that this run finishes must stay
  // until the new one is in its place. Flushed now: the log is marked only behind a journal
  // on the disk.
  return replaceSideFile(disk, kJournalName, encodeJournal(journal), Replacement::Flush::Now,
                         newFiles);
}

void removeJournal(Disk& disk) {
  errno = 0;
  if (disk.unlink(findAsDos(disk, kJournalName)) != 0 && errno != ENOENT) {
    throw FileError(kJournalName, FileOperation::Remove, errno != 0 ? errno : EIO);
  }
}

bool coversLog(File& log, const Journal& journal) {
  return journal.head.offset == 0 && stillHolds(log, journal.head) &&
         stillHolds(log, journal.counted) &&
         journal.startOffset <= journal.counted.offset + journal.counted.length;
}

bool coversAllButTheRunsOwnBytes(File& log, const Journal& journal) {
  if (journal.boardHead.length == 0 && journal.boardTail.length == 0 &&
      journal.boardTail.offset == 0 && journal.boardHead.checksum == 0)
    return false;  // a journal of the version before, which knows no board's bytes
  const std::uint64_t separator = journal.boardTail.offset + journal.boardTail.length;
  const std::uint64_t size = static_cast<std::uint64_t>(log.identity().st_size);
  const std::uint64_t countedTo = journal.counted.offset + journal.counted.length;
  // A log the run began had nothing of the board's in front of its separator: only empty is
  // it that log as a power cut left it.
  if (separator == 0) return size == 0 && countedTo > 0;
  return size >= separator && size < countedTo && journal.startOffset <= separator &&
         journal.boardHead.offset == 0 && stillHolds(log, journal.boardHead) &&
         stillHolds(log, journal.boardTail);
}

std::string stoppedRunRefusal(const std::string& logPath) {
  return "a run of TALLYX on " + logPath + " was stopped before it marked that log; run TALLYX " +
         logPath + " first; nothing was written";
}

}  // namespace tallyx
