#pragma once
// Where a stopped run's log may have gone: logrotate, a board's own rollover or a sysop's
// script renames (or copies and cuts) the log under a name beside it before the next night's
// run. The journal knows its log by its bytes, so it is looked for among those names, and
// the stopped run is finished there rather than dropped with its stretch.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/file.h"
#include "store/journal.h"

namespace tallyx::reporter {

// How many rotated names beside a log are looked at, at most.
inline constexpr std::size_t kMostRotatedNames = 32;

// Whether `log` is the log a stopped run's `journal` covers: it holds the bytes the journal
// names, and behind them no more than the stopped run's own marker.
bool isJournalsLog(File& log, const Journal& journal);

// Whether `name` is `base` rotated: base.0 to base.9, base-YYYYMMDD, base-YYYYMMDDHH,
// base.old or base.bak, in any case; or the same endings in place of base's extension.
bool isRotatedName(std::string_view name, std::string_view base);

// The paths beside `logPath` (in its directory) that carry its rotated names, at most
// kMostRotatedNames of them, in the order of their names.
std::vector<std::string> rotatedNamesBeside(Disk& disk, const std::string& logPath);

// Of them, the one that holds the bytes `journal` names and was written last: a regular file
// of one link made by someone who may write the record (store/own_files.h whyNotOurs),
// opened without waiting; none where none does. Why each file that holds the bytes but is
// not believed was passed over goes to `passedOver`, for the refusal that names it.
std::optional<std::string> findJournalsLog(Disk& disk, const std::string& logPath,
                                           const Journal& journal,
                                           std::vector<std::string>* passedOver = nullptr);

}  // namespace tallyx::reporter
