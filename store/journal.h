#pragma once
// Tallyx.jnl: what a run of TALLYX leaves beside the record from the moment before it marks
// its log until its counts are saved. Should the run be stopped in between (a kill, a power
// cut, a full disk), the next run finds it and counts the same stretch again from the record
// as it was before the stopped run, so that the stretch is counted once whatever of the
// marker and the save reached the disk. reporter/run.cpp gives the whole protocol.
//
// The file is written beside itself and renamed into place (platform/replacement.h): under its
// own name it is whole or damaged, never half-written. It names the log by its bytes
// (store/log_bytes.h), so that a log copied back or reached from the other platform is
// still the log it covers, and a log cut or replaced is not.
//
// Layout, all numbers 64-bit little-endian:
//   "TLYXJNL3"            magic and version: "TLYXJNL2" (the same without the two fields
//                         of the board's bytes) is read too; another version is damaged,
//                         never guessed at
//   head                  offset, length, checksum of the log's first bytes
//   counted               offset, length, checksum of the bytes in front of the stretch's end
//   board's head          the same of the log's first bytes in front of the run's first
//   board's tail          separator, and of the bytes right in front of it: what the board
//                         had written, which a power cut that takes the run's own unflushed
//                         separator back leaves as it was
//   start offset          where the stretch begins in the log
//   counted lines         the log's lines in front of it
//   path length, path     the log as the run was given it, from the record's directory
//   3057 bytes            the record as it was before the run
//   checksum              FNV-1a of all the bytes in front of it
// An empty Tallyx.jnl is damaged like any other that is not whole. Tallyx.dat keeps
// its 3057 bytes and its layout; a program that only knows the record never sees this file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "record/stats_record.h"
#include "store/log_bytes.h"

namespace tallyx {

inline constexpr const char* kJournalName = "Tallyx.jnl";

struct Journal {
  std::string logPath;
  LogBytes head;                  // the log's first bytes
  LogBytes counted;               // the bytes in front of the end of what the run counted
  LogBytes boardHead;             // the log's first bytes in front of the run's separator
  LogBytes boardTail;             // the bytes right in front of that separator
  std::uint64_t startOffset = 0;  // where the stretch begins
  std::int64_t countedLines = 0;  // the log's lines in front of it
  RecordBytes recordBefore{};     // the record as it was before the run
  bool operator==(const Journal&) const = default;
};

std::string encodeJournal(const Journal& journal);
// None for bytes that are not a whole journal of this version; `why` then says what is wrong.
std::optional<Journal> decodeJournal(std::string_view bytes, std::string* why = nullptr);

// The journal beside the record: none when there is none; a Refusal with the damaged-journal
// text when it is there but damaged (empty, changed, cut, not a file).
std::optional<Journal> readJournal(Disk& disk);
// On the disk itself, renamed into place and its directory flushed, before this returns.
// False, and nothing tried, where `newFiles` says the directory takes no new file; false,
// and nothing written, where the replacement is refused all the same (side_file.h).
bool writeJournal(Disk& disk, const Journal& journal, NewFiles newFiles);
// Removes it; the directory is not flushed (a journal that comes back after a power cut only
// has its stretch counted again from the record before it, which gives the same counts).
void removeJournal(Disk& disk);

// Whether `log` still holds the bytes the journal names.
bool coversLog(File& log, const Journal& journal);
// Whether `log` holds what the board had written in front of the run's first separator and
// ends before the stretch did: the log as a power cut left it, the run's own separator (and
// marker) lost before they were flushed. Never for a journal of the version before.
bool coversAllButTheRunsOwnBytes(File& log, const Journal& journal);

// The one refusal while a stopped run of the log at `logPath` waits to be finished.
std::string stoppedRunRefusal(const std::string& logPath);

}  // namespace tallyx
