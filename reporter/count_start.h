#pragma once
// Where a run's count starts: a stopped run's journal, the log's resume point (its marker
// still there, or written over by the board), or the last marker the search finds; and the
// first pass, which counts the lines in front of that start.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "counting/line_classifier.h"
#include "counting/parallel_count.h"
#include "counting/resume_marker.h"
#include "platform/disk.h"
#include "reporter/activity_log.h"
#include "reporter/notice.h"
#include "reporter/count_settings.h"
#include "store/journal.h"
#include "store/resume_file.h"

namespace tallyx::reporter {

// Where the stretch this run counts can begin at the earliest, for a look that must not read
// the whole log: the marker the log's resume point names; else the log's start (the look
// itself stops at the last marker). Tallyx.pos is read before the record's lock is taken: a
// point older than the last run's only puts the floor further back.
std::uint64_t stretchFloor(ActivityLog& log, Disk& disk);

// The first pass's outcome. A run without pauses that starts from the log's beginning counts
// as it goes and starts again at each marker line, so that each byte of the log is read once:
// the lines behind the last marker up to the pass's end are then counted already.
struct FirstPass {
  CountStart resume;
  std::optional<StretchCount> countedAhead;
  // Where the log's resume point began to keep its run's bytes, where that lies in front of
  // this run's start, and those bytes up to the start: a board holding the log may still
  // write there, over the last run's blocks, and this run's point keeps them too.
  std::uint64_t keptFrom = 0;
  std::string inFrontOfTheStart{};
  // The line in front of the start that the last run held uncounted, still unended by the
  // board (kNoHeldLine: none).
  std::uint64_t heldLine = kNoHeldLine;
};

// Where this run starts, and the lines before that. The pass goes up to the end the log has
// when it begins: a board that writes on does not keep it going (its lines are counted all
// the same).
FirstPass firstPass(ActivityLog& log, std::uint64_t firstSeparator, std::uint64_t countLimit,
                    const std::optional<Journal>& journal, bool fromTheStart,
                    const std::vector<LogResumePoint>& points, Console& console,
                    const CountSettings& settings, const LineClassifier& classifier,
                    const Notice& notice);

}  // namespace tallyx::reporter
