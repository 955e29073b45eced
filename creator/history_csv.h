#pragma once
// The board's history (store/history_file.h) as CSV, for a spreadsheet or the nightly web
// page: RFC 4180 with CR LF line ends, UTF-8, a header row, one row an entry.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/program.h"
#include "platform/disk.h"
#include "store/history_file.h"

namespace tallyx::creator {

// What `--history -` names: standard output.
inline constexpr std::string_view kStandardOutput = "-";

// "Date,Time,Log,Lines," then every counter's name and "Reset": the header row.
std::string historyHeader();
// One row: a run with the log's path, its lines and each counter's change, the reset column
// empty; a reset with the groups cleared in the reset column and the others empty.
std::string historyRow(const HistoryEntry& entry);
// A field as RFC 4180 writes it: in quotes, its quotes doubled, when it holds a comma, a
// quote, a CR or an LF.
std::string csvField(std::string_view text);
// The text as UTF-8: each byte that is no part of a well-formed UTF-8 character as \xNN.
std::string asUtf8(std::string_view bytes);

// Writes the history beside the record, to `target` (replaced whole, as a bulletin is) or,
// for "-", through `toStandardOutput`. A file of the programs' own is refused as a target.
ExitStatus writeHistoryCsv(const std::string& target, Disk& disk,
                           const std::function<void(std::string_view)>& toStandardOutput);

}  // namespace tallyx::creator
