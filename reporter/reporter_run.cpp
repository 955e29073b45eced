#include "reporter/reporter_run.h"

#include "common/command_line.h"
#include "common/file.h"
#include "reporter/line_classifier.h"
#include "reporter/line_counter.h"
#include "reporter/log_reader.h"
#include "reporter/progress_screen.h"
#include "reporter/resume_marker.h"
#include "record/stats_file.h"
#include "common/text.h"

namespace tallyx::reporter {
namespace {

// The first pass shows its count live, but a log of a million lines must not cost a million
// screen updates: the count is drawn and the terminal brought up to date at most once a
// clock tick, and the total once the pass is over.
class LiveCount {
 public:
  explicit LiveCount(Console& console) : console_(console), gate_(console.clock) {}
  void operator()(std::int32_t totalLines) {
    if (!gate_.ticked()) return;
    showCheckedLines(console_.screen, totalLines);
    console_.display.present(console_.screen);
  }

 private:
  Console& console_;
  TickGate gate_;
};

void skipCountedLines(LogReader& reader, std::int32_t lastMarkerLine, std::int32_t& linesRead) {
  for (; linesRead < lastMarkerLine && reader.nextLine([](std::string_view) {}); ++linesRead) {
  }
}

void stampFirstRun(StatsRecord& record, Clock& clock) {
  if (record.TotalLogons < 1 && isUnsetDate(text(record.SetupDate))) {
    store(record.SetupDate, clock.dateText());
    store(record.SetupTime, shortTime(clock.timeText()));
  }
}

double completion(std::int32_t linesRead, const ResumePoint& resume) {
  return 100.0 * (linesRead - resume.lastMarkerLine) / static_cast<double>(resume.linesToProcess());
}

// What a run that leaves lines undrawn still owes its final screen: the last line, and each
// counter group as it stands. A group's counters change only on lines of its own kind, so
// drawing it once at the end shows what drawing it after each of its lines would have left.
struct UndrawnEnd {
  std::string lastLine;
  bool logonSeen = false;
  bool eventSeen = false;

  void note(LineKind kind, std::string_view lineStart) {
    lastLine.assign(lineStart);
    (kind == LineKind::Logon ? logonSeen : eventSeen) = true;
  }
  void draw(Console& console, std::int32_t linesRead, const ResumePoint& resume, const StatsRecord& record) const {
    showClock(console.screen, console.clock.timeText());
    showLineProgress(console.screen, linesRead, completion(linesRead, resume), lastLine);
    if (logonSeen) showCounters(console.screen, LineKind::Logon, record);
    if (eventSeen) showCounters(console.screen, LineKind::Event, record);
  }
};

// The second pass over the lines behind the resume point, one tenth of a second a line when
// the run is paced.
void countLines(LogReader& reader, const ResumePoint& resume, std::int32_t linesRead,
                StatsRecord& record, Console& console, Pacing& pacing) {
  const LineClassifier classifier;
  LineCounter counter(classifier, kShownLineLength);
  UndrawnEnd end;
  while (!counter.atEnd(reader)) {
    pacing.pause(console, 0.1);
    const bool draws = pacing.drawsNow(console);
    if (draws) showClock(console.screen, console.clock.timeText());
    const LineKind kind = *counter.countNextLine(reader, record);
    ++linesRead;
    if (!pacing.pauses()) end.note(kind, counter.lineStart());
    if (!draws) continue;
    showLineProgress(console.screen, linesRead, completion(linesRead, resume), counter.lineStart());
    showCounters(console.screen, kind, record);
    pacing.show(console);
  }
  if (!pacing.pauses()) end.draw(console, linesRead, resume, record);
}

}  // namespace

int runReporter(const std::string& logPath, Console& console, Disk& disk, Pacing pacing) {
  Screen& screen = console.screen;
  screen.clear();
  if (logPath.empty()) {
    drawReporterHelp(screen);
    return kExitHelp;
  }
  drawTitleScreen(screen);
  appendLines(disk, logPath, {separatorLine()});

  const ResumePoint resume = findResumePoint(disk, logPath, LiveCount(console));
  showCheckedLines(screen, resume.totalLines);
  screen.setColour(kLightGreen, kBlack);
  pacing.pause(console, 1.0);

  File log(disk, logPath, File::Mode::Read);
  LogReader reader(log);
  std::int32_t linesRead = 0;
  skipCountedLines(reader, resume.lastMarkerLine, linesRead);

  StatsFile stats(disk);
  StatsRecord record = stats.read();
  drawProgressScreen(screen, console.clock.timeText());
  stampFirstRun(record, console.clock);
  countLines(reader, resume, linesRead, record, console, pacing);

  stats.write(record);
  stats.close();
  log.close();
  appendLines(disk, logPath, {finishMarkerLine(console.clock.dateText(), console.clock.timeText()),
                              separatorLine()});
  return kExitDone;
}

}  // namespace tallyx::reporter
