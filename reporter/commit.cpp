#include "reporter/commit.h"

#include <stdexcept>
#include <string>

namespace tallyx::reporter {
namespace {

using enum CommitState;
using enum CommitPath;
using enum MarkerLeft;

constexpr std::string_view kCountedAgain =
    "the next run counts this stretch again from the record before this run";

// What a failure in each state leaves, by the way the run commits and what a failed marker
// left; "{}" stands for the report of a failed undo. A failure where nothing is written yet
// (Checked, and the count in Separated) is said by the failure alone.
struct Consequence {
  CommitState state;
  CommitPath path;
  MarkerLeft left;
  std::string_view words;
};
constexpr Consequence kConsequences[] = {
    {Separated, Journal, Nothing, "nothing saved; the next run counts this stretch"},
    {Separated, InPlace, Nothing, "the next run counts this stretch again"},
    {Journalled, Journal, Nothing, kCountedAgain},
    {Journalled, Journal, CutBack, kCountedAgain},
    {Journalled, Journal, Undone, "cut back; Tallyx.dat left as it was before this run"},
    {Journalled, Journal, NotUndone,
     "cut back; Tallyx.jnl not removed ({}): the next run counts this stretch again from the "
     "record before this run"},
    {Journalled, Journal, Unflushed, kCountedAgain},
    {Journalled, InPlace, Nothing, "the next run counts this stretch again"},
    {Journalled, InPlace, CutBack, "cut back; the next run counts this stretch again"},
    {Journalled, InPlace, Undone, "cut back; Tallyx.dat put back as it was before this run"},
    {Journalled, InPlace, NotUndone,
     "cut back; Tallyx.dat not put back ({}); the next run counts this stretch again"},
    {Journalled, InPlace, Unflushed, "Tallyx.dat may miss the lines in front of the marker"},
    {Marked, Journal, Nothing, kCountedAgain},
    {Marked, InPlace, Nothing, "Tallyx.dat misses the lines in front of the marker"},
    {Saved, Journal, Nothing, kCountedAgain},
    {Saved, InPlace, Nothing, kCountedAgain},
    {Historied, Journal, Nothing, kCountedAgain},
    {Historied, InPlace, Nothing, kCountedAgain},
    {Done, Journal, Nothing,
     "counted, saved and marked; the next run looks for the marker from the log's start"},
    {Done, InPlace, Nothing,
     "counted, saved and marked; the next run looks for the marker from the log's start"},
};

// How many looks at what the board wrote a commit in place saves the record after.
constexpr int kLooksWithoutJournal = 3;

// The journalled commit: the journal covers the stretch before the marker, the record is
// saved once behind it, and the journal's removal ends the commit. A marker cut back leaves
// nothing to finish once the journal is gone, unless a marker of this run or of the stopped
// one it finishes lies in the log.
class JournalledCommit final : public CommitWay {
 public:
  explicit JournalledCommit(const CommitFacts& facts) : facts_(facts) {}
  CommitPath path() const override { return Journal; }
  bool cover(Counting&, ActivityLog&, StretchEnd&) override {
    return writeJournal(facts_.disk, facts_.covering, facts_.newFiles);
  }
  bool mayUndoMarker(bool markerInLog) const override {
    return !markerInLog && !facts_.finishesAStoppedRun;
  }
  void undoMarker() override { tallyx::removeJournal(facts_.disk); }
  void save(const StatsRecord& record, bool) override { facts_.stats.write(record); }
  void removeJournal() override { tallyx::removeJournal(facts_.disk); }

 private:
  const CommitFacts& facts_;  // the commit's
};

// The commit in place, where no journal can be written: the record saved after the stretch
// and after each of at most two more looks at what the board wrote meanwhile, then the marker,
// and the record saved again only where lines lay in front of it. A marker cut back has the
// record put back where it was whole before the run. A stop between a save and the marker
// counts the stretch again.
class InPlaceCommit final : public CommitWay {
 public:
  explicit InPlaceCommit(const CommitFacts& facts) : facts_(facts) {}
  CommitPath path() const override { return InPlace; }
  bool cover(Counting& c, ActivityLog& log, StretchEnd& end) override {
    facts_.stats.write(c.record);
    for (int look = 1; look < kLooksWithoutJournal; ++look) {
      c.reader->stopAt(log.size());
      if (!countEndedLines(c)) break;
      facts_.stats.write(c.record);
    }
    // The reader went on meanwhile; the later end holds where it still can.
    noteStretchEnd(c, end, false);
    return true;
  }
  bool mayUndoMarker(bool markerInLog) const override { return facts_.mayPutBack && !markerInLog; }
  void undoMarker() override { facts_.stats.write(decode(facts_.recordBefore)); }
  void save(const StatsRecord& record, bool linesInFront) override {
    if (linesInFront) facts_.stats.write(record);
  }
  void removeJournal() override {
    if (facts_.finishesAStoppedRun) tallyx::removeJournal(facts_.disk);
  }

 private:
  const CommitFacts& facts_;  // the commit's
};

}  // namespace

std::string consequenceOf(CommitState state, CommitPath path, MarkerLeft left,
                          std::string_view undoFailure) {
  for (const Consequence& row : kConsequences) {
    if (row.state != state || row.path != path || row.left != left) continue;
    std::string words(row.words);
    if (const std::size_t at = words.find("{}"); at != std::string::npos)
      words.replace(at, 2, undoFailure);
    return words;
  }
  return {};
}

Commit::Commit(const CommitFacts& facts)
    : facts_(facts), way_(std::make_unique<JournalledCommit>(facts_)) {}

template <class Step>
void Commit::step(Step&& run) {
  try {
    run();
  } catch (const FileError& error) {
    fail(error);
  }
}

void Commit::fail(const FileError& error, MarkerLeft left) {
  throw FileError(error, consequenceOf(state_, path(), left));
}

void Commit::cover(Counting& c, ActivityLog& log, StretchEnd& end) {
  bool covered = false;
  step([&] { covered = way_->cover(c, log, end); });
  if (!covered) {
    way_ = std::make_unique<InPlaceCommit>(facts_);
    step([&] { way_->cover(c, log, end); });
  }
  enter(Journalled);
}

void Commit::markerFailed(const FileError& error, bool cutBack) {
  if (!cutBack) fail(error);
  if (handedOver_ || !way_->mayUndoMarker(markerInLog_)) fail(error, CutBack);
  try {
    way_->undoMarker();
  } catch (const FileError& second) {
    throw FileError(error, consequenceOf(state_, path(), NotUndone, second.what()));
  }
  fail(error, Undone);
}

void Commit::marked() { enter(Marked); }

void Commit::save(const StatsRecord& record, bool linesInFront) {
  step([&] {
    way_->save(record, linesInFront);
    facts_.stats.close();
  });
  enter(Saved);
}

void Commit::keepInHistory(const std::function<void()>& entry) {
  step(entry);
  enter(Historied);
}

void Commit::leaveResumePoint(const std::function<void()>& point) { step(point); }

void Commit::handOver(const std::function<bool()>& journalTheNewLog) {
  requireThat(state_ == Journalled || state_ == Marked, "hands a journal over only once covered");
  requireThat(mayHandOver(), "hands over a journal it has, and once");
  step([&] { handedOver_ = journalTheNewLog(); });
}

void Commit::removeJournal() {
  step([&] { way_->removeJournal(); });
  enter(Done);
}

void Commit::enter(CommitState next) {
  requireThat(static_cast<int>(next) == static_cast<int>(state_) + 1, "passes its states in order");
  state_ = next;
  assertInvariants();
}

// Checked in every build, as each state is entered: a commit out of its order would leave
// the disk in a state the protocol does not know, which is a fault of this program and ends
// the run as one before anything more is written.
void Commit::requireThat(bool holds, const char* what) {
  if (!holds) throw std::logic_error(std::string("TALLYX's commit no longer ") + what);
}

// A marker of this run lies in the log from Marked on, and can lie there only once the
// stretch is covered, by the journal or by the record saved in place. Only a journal is
// handed over.
void Commit::assertInvariants() const {
  requireThat(state_ < Marked || markerInLog_, "has its marker in the log once marked");
  requireThat(state_ >= Journalled || !markerInLog_, "marks the log only once it is covered");
  requireThat(!handedOver_ || path() == Journal, "hands over only a journal");
}

}  // namespace tallyx::reporter
