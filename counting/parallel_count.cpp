#include "counting/parallel_count.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "record/record_layout.h"
#include "counting/line_counter.h"
#include "counting/line_places.h"
#include "counting/log_reader.h"
#include "counting/resume_marker.h"

namespace tallyx {
namespace {

template <class Field>
constexpr bool kIsCounterArray = false;
template <std::size_t N>
constexpr bool kIsCounterArray<std::array<Counter, N>> = true;

// Calls `visit(counter)` for every counter of a record, in record order, arrays element by
// element.
template <class Record, class Visit>
constexpr void forEachCounter(Record& record, Visit&& visit) {
  layout::forEachField(record, [&](std::size_t, auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, Counter>) {
      visit(field);
    } else if constexpr (kIsCounterArray<Field>) {
      for (auto& element : field) visit(element);
    }
  });
}

constexpr std::size_t countersInRecord() {
  StatsRecord record;
  std::size_t n = 0;
  forEachCounter(record, [&n](Counter&) { ++n; });
  return n;
}
constexpr std::size_t kCounterCount = countersInRecord();

template <class Record,
          class Pointer = std::conditional_t<std::is_const_v<Record>, const Counter*, Counter*>>
std::array<Pointer, kCounterCount> countersOf(Record& record) {
  std::array<Pointer, kCounterCount> counters{};
  std::size_t n = 0;
  forEachCounter(record, [&](auto& counter) { counters[n++] = &counter; });
  return counters;
}

Counter otherUpLeft(const StatsRecord& r) {
  Counter rest = r.UploadsTotal;
  for (Counter part : {r.ZmodemUp, r.XmodemUp, r.YmodemUp, r.KermitUp, r.AsciiUp})
    rest = wrappingSubtract(rest, part);
  return rest;
}

Counter otherDownLeft(const StatsRecord& r) {
  Counter rest = r.DownloadsTotal;
  for (Counter part : {r.ZmodemDown, r.XmodemDown, r.YmodemDown, r.KermitDown, r.AsciiDown})
    rest = wrappingSubtract(rest, part);
  return rest;
}

}  // namespace

void RecordDelta::addTo(StatsRecord& record) const {
  // The two that are set take what the record leaves over before the stretch's steps.
  const Counter otherUp =
      setsOtherUp ? wrappingAdd(otherUpLeft(record), steps.OtherUp) : record.OtherUp;
  const Counter otherDown =
      setsOtherDown ? wrappingAdd(otherDownLeft(record), steps.OtherDown) : record.OtherDown;
  const auto to = countersOf(record);
  const auto from = countersOf(steps);
  for (std::size_t n = 0; n < kCounterCount; ++n) *to[n] = wrappingAdd(*to[n], *from[n]);
  record.OtherUp = otherUp;
  record.OtherDown = otherDown;
}

void RecordDelta::append(const RecordDelta& later) {
  later.addTo(steps);
  setsOtherUp = setsOtherUp || later.setsOtherUp;
  setsOtherDown = setsOtherDown || later.setsOtherDown;
}

namespace {

struct ChunkCount {
  RecordDelta delta;
  std::int64_t lines = 0;          // all of the chunk's lines
  std::int64_t lastMarker = 0;     // which of them was its last marker line (from 1; 0: none)
  std::uint64_t behindMarker = 0;  // right behind that line
  std::int64_t linesBehind = 0;    // behind that line, or all
  std::string lastLineStart;
  bool logonSeen = false;
  bool eventSeen = false;
  UnmatchedSpeeds unmatched;  // behind that line, or all
  std::uint64_t end = 0;
  bool endsAfterCarriageReturn = false;
};

// What the count is given.
struct Task {
  File& log;
  const LogStretch& stretch;
  const LineClassifier& classifier;
  std::size_t keptLength;
  std::atomic<std::int64_t>& linesCounted;
};

// What the threads share: the chunks, the next one to take, and the first failure.
struct Work {
  explicit Work(const Task& given) : task(given) {}

  const Task& task;
  std::vector<std::uint64_t> starts;  // chunk k is [starts[k], starts[k + 1])
  std::vector<ChunkCount> counts;
  std::atomic<std::size_t> next{0};
  std::mutex reads;
  std::mutex failureLock;
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
};

void countChunk(Work& work, LogReader& reader, LineCounter& counter, std::size_t k) {
  ChunkCount& chunk = work.counts[k];
  const std::uint64_t begin = work.starts[k];
  const std::uint64_t end = work.starts[k + 1];
  chunk.end = end;
  if (begin == end) return;
  reader.startAt(begin, k == 0 && work.task.stretch.afterCarriageReturn);
  reader.stopAt(end);
  reader.holdUnendedLine(end == work.task.stretch.end && work.task.stretch.holdUnendedLine);
  chunk.lastLineStart.reserve(work.task.keptLength);
  counter.noteUnmatchedSpeeds(chunk.unmatched);

  // An upload line is the one kind of line that moves UploadsTotal + UploadFailures (by one;
  // a failure line moves the two against each other), and so for downloads.
  StatsRecord& record = chunk.delta.steps;
  auto uploads = [&record] { return wrappingAdd(record.UploadsTotal, record.UploadFailures); };
  auto downloads = [&record] {
    return wrappingAdd(record.DownloadsTotal, record.DownloadFailures);
  };
  Counter uploadsBefore = uploads();
  Counter downloadsBefore = downloads();
  constexpr std::int64_t kShownEvery = 1024;
  std::int64_t unshown = 0;
  const bool restarts = work.task.stretch.restartsAtMarkers;
  counter.countLines(reader, record, [&](LineKind kind, std::string_view lineStart) {
    ++chunk.lines;
    if (restarts && isMarkerLine(lineStart)) {
      // What lies in front of a marker was counted by an earlier run.
      chunk.delta = RecordDelta{};
      uploadsBefore = downloadsBefore = 0;
      chunk.logonSeen = chunk.eventSeen = false;
      chunk.unmatched = UnmatchedSpeeds{};
      chunk.lastMarker = chunk.lines;
      chunk.behindMarker = reader.behindLine(lineStart.data());
      chunk.linesBehind = 0;
      return;
    }
    ++chunk.linesBehind;
    (kind == LineKind::Logon ? chunk.logonSeen : chunk.eventSeen) = true;
    if (const Counter now = uploads(); now != uploadsBefore) {
      chunk.delta.setsOtherUp = true;
      uploadsBefore = now;
    }
    if (const Counter now = downloads(); now != downloadsBefore) {
      chunk.delta.setsOtherDown = true;
      downloadsBefore = now;
    }
    if (++unshown == kShownEvery) {
      work.task.linesCounted.fetch_add(unshown, std::memory_order_relaxed);
      unshown = 0;
    }
  });
  work.task.linesCounted.fetch_add(unshown, std::memory_order_relaxed);
  // The last line is the chunk's when any line lies behind its last marker: the counter
  // keeps it once a batch rather than the chunk each line.
  if (chunk.linesBehind > 0) chunk.lastLineStart.assign(counter.lastLineStart());
  chunk.end = reader.offset();
  chunk.endsAfterCarriageReturn = reader.afterCarriageReturn();
}

void countChunks(Work& work) {
  try {
    auto reader = std::make_unique<LogReader>(work.task.log);
    if (!work.task.log.takesParallelReads()) reader->shareFile(work.reads);
    LineCounter counter(work.task.classifier, work.task.keptLength);
    for (;;) {
      const std::size_t k = work.next.fetch_add(1);
      if (k >= work.counts.size() || work.failed.load()) return;
      countChunk(work, *reader, counter, k);
    }
  } catch (...) {
    const std::lock_guard<std::mutex> held(work.failureLock);
    if (!work.failure) work.failure = std::current_exception();
    work.failed = true;
  }
}

}  // namespace

StretchCount countStretch(File& log, const LogStretch& stretch, std::size_t threads,
                          const LineClassifier& classifier, std::size_t keptLength,
                          std::atomic<std::int64_t>& linesCounted,
                          const std::function<void()>& meanwhile, std::uint64_t minChunkBytes) {
  const Task task{log, stretch, classifier, keptLength, linesCounted};
  Work work(task);
  const std::uint64_t size = stretch.end > stretch.begin ? stretch.end - stretch.begin : 0;
  const std::size_t chunks = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(size / std::max<std::uint64_t>(minChunkBytes, 1), 1,
                                std::max<std::size_t>(threads, 1) * kChunksPerThread));
  // Each cut moves on to the next line start; one with none before the next cut leaves its
  // chunk empty.
  work.starts.assign(chunks + 1, stretch.end);
  work.starts[0] = stretch.begin;
  for (std::size_t k = chunks - 1; k >= 1; --k) {
    const std::uint64_t cut = stretch.begin + size * k / chunks;
    const std::uint64_t next = work.starts[k + 1];
    work.starts[k] = nextLineStart(log, cut, next, stretch.begin).value_or(next);
  }
  work.counts.resize(chunks);

  // With something to do meanwhile, this thread leaves all the counting to the others and
  // waits on their end, woken by the last of them; a stretch of one chunk it counts alone,
  // sooner than a thread could be started for it.
  const std::size_t counting = std::min(std::max<std::size_t>(threads, 1), chunks);
  const std::size_t helpers = meanwhile && chunks > 1 ? counting : counting - 1;
  std::mutex finishing;
  std::condition_variable finished;
  std::size_t done = 0;  // threads, held by `finishing`
  std::vector<std::thread> running;
  running.reserve(helpers);
  try {
    for (std::size_t t = 0; t < helpers; ++t) {
      running.emplace_back([&] {
        countChunks(work);
        {
          const std::lock_guard<std::mutex> held(finishing);
          ++done;
        }
        finished.notify_one();
      });
    }
  } catch (...) {
    // No thread to be had: the threads there are count every chunk.
  }
  if (meanwhile && !running.empty()) {
    // At least once, however soon the others are done: what it shows is then shown.
    std::unique_lock<std::mutex> held(finishing);
    const auto allDone = [&] { return done == running.size(); };
    do {
      held.unlock();
      meanwhile();
      held.lock();
    } while (!finished.wait_for(held, kWatchEvery, allDone));
  } else {
    countChunks(work);
  }
  for (std::thread& thread : running) thread.join();
  if (work.failure) std::rethrow_exception(work.failure);

  StretchCount total;
  total.end = stretch.begin;
  total.endsAfterCarriageReturn = stretch.afterCarriageReturn;
  std::int64_t linesBefore = 0;  // in the chunks before this one
  for (std::size_t k = 0; k < work.counts.size(); ++k) {
    const ChunkCount& chunk = work.counts[k];
    if (chunk.lastMarker > 0) {
      // Everything before the marker is dropped: the count starts again behind it.
      total.delta = chunk.delta;
      total.lines = chunk.linesBehind;
      total.linesInFront = linesBefore + chunk.lastMarker;
      total.lastLineStart = chunk.lastLineStart;
      total.logonSeen = chunk.logonSeen;
      total.eventSeen = chunk.eventSeen;
      total.unmatched = chunk.unmatched;
      total.behindLastMarker = chunk.behindMarker;
    } else {
      total.delta.append(chunk.delta);
      total.unmatched.append(chunk.unmatched);
      total.lines += chunk.linesBehind;
    }
    linesBefore += chunk.lines;
    if (chunk.lines == 0) continue;
    if (chunk.linesBehind > 0) total.lastLineStart = chunk.lastLineStart;
    total.logonSeen = total.logonSeen || chunk.logonSeen;
    total.eventSeen = total.eventSeen || chunk.eventSeen;
    total.end = chunk.end;
    total.endsAfterCarriageReturn = chunk.endsAfterCarriageReturn;
  }
  return total;
}

}  // namespace tallyx
