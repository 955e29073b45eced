#pragma once
// TALLYX's commit as a machine: the states a run passes in their order, the step whose return
// advances it to each, and the one table of what a failure in each state leaves, from which
// every consequence a run's error report gives beside the failure is made. reporter/run.cpp
// gives the protocol: what is on the disk in each state and how the next run finishes it.
//
// The states, each with the function whose return enters it:
//   Checked     the run's files opened, locked and read (runReporter)
//   Separated   appendFirstSeparator
//   Journalled  Commit::cover: Tallyx.jnl in place; in a directory that takes no new file,
//               the record saved after the stretch and after each of at most two more looks,
//               which stands in for the journal there
//   Marked      markLog, through Commit::marked
//   Saved       Commit::save
//   Historied   keepInHistory, through Commit::keepInHistory
//   Done        Commit::removeJournal
// The resume point is left by Commit::leaveResumePoint within a state: Historied where the log
// was cut back under the run (it must be on the disk before the journal goes), else Done.
// The journal is handed over to a log begun anew by such a cut by Commit::handOver, within
// Journalled or Marked, on the journalled way alone and at most once.
//
// Entering a state checks what holds in it (Commit::assertInvariants), in every build.
//
// The two ways to commit are two implementations behind the same steps (commit.cpp): the
// journalled commit, and the commit in place for a directory that takes no new file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/file.h"
#include "platform/new_files.h"
#include "record/stats_record.h"
#include "reporter/activity_log.h"
#include "reporter/run_resume_point.h"
#include "reporter/stretch_count.h"
#include "store/journal.h"
#include "store/stats_file.h"

namespace tallyx::reporter {

enum class CommitState { Checked, Separated, Journalled, Marked, Saved, Historied, Done };

enum class CommitPath {
  Journal,  // Tallyx.jnl covers marker and save; the record saved once, behind the marker
  InPlace,  // no journal: the record saved up to three times in front of the marker, once after
};

// What a failed append of the marker left beside the failure.
enum class MarkerLeft {
  Nothing,    // not cut back, or no line of its own for the marker after every try
  CutBack,    // cut back; what was written before it may not be undone
  Undone,     // cut back, and what the commit had written before it undone
  NotUndone,  // cut back, and the undo failed too
  Unflushed,  // appended whole, and its flush failed
};

// The words beside a failure in `state`: what it leaves and how the next run finishes it.
// `undoFailure` is the report of a failed undo, which the words name.
std::string consequenceOf(CommitState state, CommitPath path, MarkerLeft left = MarkerLeft::Nothing,
                          std::string_view undoFailure = {});

// What the two commits do differently (commit.cpp).
class CommitWay {
 public:
  virtual ~CommitWay() = default;
  virtual CommitPath path() const = 0;
  // Separated to Journalled; false where the journal cannot be written after all.
  virtual bool cover(Counting& c, ActivityLog& log, StretchEnd& end) = 0;
  // Whether what was written before a marker's append that was cut back may be undone.
  virtual bool mayUndoMarker(bool markerInLog) const = 0;
  virtual void undoMarker() = 0;
  virtual void save(const StatsRecord& record, bool linesInFront) = 0;
  virtual void removeJournal() = 0;
};

// The facts both ways are made from.
struct CommitFacts {
  Disk& disk;
  StatsFile& stats;
  const RecordBytes& recordBefore;
  const Journal& covering;   // the journal this run writes
  NewFiles newFiles;         // whether the record's directory takes one (Checked)
  bool finishesAStoppedRun;  // a stopped run's journal was taken, its marker may be in the log
  bool mayPutBack;           // the record before the run may be written back: it was whole
};

class Commit {
 public:
  // In the Separated state, on the journalled way.
  explicit Commit(const CommitFacts& facts);

  CommitState state() const { return state_; }
  CommitPath path() const { return way_->path(); }

  // Separated to Journalled: the journal written; where it cannot be, the commit in place.
  void cover(Counting& c, ActivityLog& log, StretchEnd& end);
  // Failures of markLog in the Journalled state, said with what they leave.
  void markerLanded() { markerInLog_ = true; }
  [[noreturn]] void markerFailed(const FileError& error, bool cutBack);
  [[noreturn]] void fail(const FileError& error, MarkerLeft left = MarkerLeft::Nothing);
  void marked();  // Journalled to Marked, as markLog returns
  void save(const StatsRecord& record, bool linesInFront);  // Marked to Saved
  void keepInHistory(const std::function<void()>& entry);   // Saved to Historied
  void leaveResumePoint(const std::function<void()>& point);
  // The journalled commit's step within the Journalled or the Marked state, for a log cut back
  // under the run: whether the journal may still be handed over to the log begun anew (not
  // yet handed over; a commit in place has no journal to hand over).
  bool mayHandOver() const { return path() == CommitPath::Journal && !handedOver_; }
  // The hand-over: `journalTheNewLog` leaves the copy's point and writes the journal of the new
  // log, saying whether it wrote one. A journal handed over keeps the copy's stretch counted,
  // as a stopped run's does: a marker cut back no longer undoes the run.
  void handOver(const std::function<bool()>& journalTheNewLog);
  void removeJournal();  // Historied to Done

 private:
  // Runs one step in the present state: a FileError it throws gets that state's consequence.
  template <class Step>
  void step(Step&& run);
  void enter(CommitState next);
  static void requireThat(bool holds, const char* what);
  void assertInvariants() const;

  CommitFacts facts_;
  std::unique_ptr<CommitWay> way_;
  CommitState state_ = CommitState::Separated;
  bool markerInLog_ = false;  // a try of this run's marker lies in the log
  bool handedOver_ = false;   // the journal names the log begun anew by a cut (handOver)
};

}  // namespace tallyx::reporter
