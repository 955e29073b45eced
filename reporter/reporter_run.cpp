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
// screen updates: the terminal is brought up to date at most once a clock tick.
class LiveCount {
 public:
  explicit LiveCount(Console& console) : console_(console), shownAt_(console.clock.ticks()) {}
  void operator()(std::int32_t totalLines) {
    showCheckedLines(console_.screen, totalLines);
    const std::int64_t now = console_.clock.ticks();
    if (now != shownAt_) {
      console_.display.present(console_.screen);
      shownAt_ = now;
    }
  }

 private:
  Console& console_;
  std::int64_t shownAt_;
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

// The second pass over the lines behind the resume point, one tenth of a second a line.
void countLines(LogReader& reader, const ResumePoint& resume, std::int32_t linesRead,
                StatsRecord& record, Console& console) {
  const LineClassifier classifier;
  LineCounter counter(classifier, kShownLineLength);
  while (!counter.atEnd(reader)) {
    console.pause(0.1);
    showClock(console.screen, console.clock.timeText());
    const LineKind kind = *counter.countNextLine(reader, record);
    ++linesRead;
    const double completion =
        100.0 * (linesRead - resume.lastMarkerLine) / static_cast<double>(resume.linesToProcess());
    showLineProgress(console.screen, linesRead, completion, counter.lineStart());
    showCounters(console.screen, kind, record);
  }
}

}  // namespace

int runReporter(const std::string& logPath, Console& console, Disk& disk) {
  Screen& screen = console.screen;
  screen.clear();
  if (logPath.empty()) {
    drawReporterHelp(screen);
    return kExitHelp;
  }
  drawTitleScreen(screen);
  appendLines(disk, logPath, {separatorLine()});

  const ResumePoint resume = findResumePoint(disk, logPath, LiveCount(console));
  screen.setColour(kLightGreen, kBlack);
  console.pause(1.0);

  File log(disk, logPath, File::Mode::Read);
  LogReader reader(log);
  std::int32_t linesRead = 0;
  skipCountedLines(reader, resume.lastMarkerLine, linesRead);

  StatsFile stats(disk);
  StatsRecord record = stats.read();
  drawProgressScreen(screen, console.clock.timeText());
  stampFirstRun(record, console.clock);
  countLines(reader, resume, linesRead, record, console);

  stats.write(record);
  stats.close();
  log.close();
  appendLines(disk, logPath, {finishMarkerLine(console.clock.dateText(), console.clock.timeText()),
                              separatorLine()});
  return kExitDone;
}

}  // namespace tallyx::reporter
