#include "reporter/rotated_logs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/file.h"
#include "counting/log_reader.h"
#include "counting/resume_marker.h"
#include "store/own_files.h"

namespace tallyx::reporter {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return upper(x) == upper(y); });
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The rotations' endings, as data: a text, or a dash and so many digits.
struct Ending {
  std::string_view text;  // matched whatever the case
  std::size_t digits;     // digits behind it
};
constexpr std::array<Ending, 5> kEndings{{
    {".", 1},   // LOG.0 to LOG.9
    {"-", 8},   // LOG-YYYYMMDD
    {"-", 10},  // LOG-YYYYMMDDHH
    {".OLD", 0},
    {".BAK", 0},
}};

std::size_t lastSeparator(const std::string& path) {
#ifdef _WIN32
  return path.find_last_of("/\\:");
#else
  return path.rfind('/');
#endif
}

}  // namespace

namespace {

bool endsRotated(std::string_view name, std::string_view base) {
  if (base.empty() || name.size() <= base.size() ||
      !sameIgnoringCase(name.substr(0, base.size()), base))
    return false;
  const std::string_view rest = name.substr(base.size());
  return std::any_of(kEndings.begin(), kEndings.end(), [&](const Ending& ending) {
    return rest.size() == ending.text.size() + ending.digits &&
           sameIgnoringCase(rest.substr(0, ending.text.size()), ending.text) &&
           allDigits(rest.substr(ending.text.size()));
  });
}

// How many marker lines `log` holds behind `offset`, counting no further than `most` + 1.
int markersBehind(File& log, std::uint64_t offset, int most) {
  LogReader reader(log, offset);
  int markers = 0;
  std::string start;
  while (markers <= most && !reader.atEnd()) {
    reader.nextLine([&](std::string_view piece) {
      if (start.size() < kMarkerPrefix.size())
        start += piece.substr(0, kMarkerPrefix.size() - start.size());
    });
    if (isMarkerLine(start)) ++markers;
    start.clear();
  }
  return markers;
}

// When a file was last written, in nanoseconds (seconds on Windows, whose stat has no more).
std::int64_t lastWritten(const struct stat& info) {
#ifdef _WIN32
  return static_cast<std::int64_t>(info.st_mtime) * 1'000'000'000;
#else
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
#endif
}

// Why a file under a rotated name may not be taken for the stopped run's log, which the run
// then counts into the record and marks; none where it may: a regular file of one name (a
// second name could lead the marker into a file of someone else's), made by someone who may
// write the record. Another user could have given a file of theirs a counted stretch's bytes,
// to have the run count its lines or append to it.
std::optional<std::string> whyNotBelieved(Disk& disk, const std::string& path,
                                          const struct stat& info) {
  if (std::optional<std::string> why = whyNotOurs(disk, path, info)) return why;
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) return path + " is no regular file of one name";
  return std::nullopt;
}

}  // namespace

bool isJournalsLog(File& log, const Journal& journal) {
  // While a journal waits no other run can mark its log: behind the stretch the stopped run
  // counted lies at most its own marker. A log begun alike (every log TALLYX begins begins
  // with its separator) that was marked again since is another log.
  const std::uint64_t countedTo = journal.counted.offset + journal.counted.length;
  return coversLog(log, journal) && markersBehind(log, countedTo, 1) <= 1;
}

bool isRotatedName(std::string_view name, std::string_view base) {
  if (endsRotated(name, base)) return true;
  // A DOS name has room for one extension only: ACTIVITY.LOG goes to ACTIVITY.1 or ACTIVITY.OLD.
  const std::size_t dot = base.rfind('.');
  return dot != std::string_view::npos && dot > 0 && endsRotated(name, base.substr(0, dot));
}

std::vector<std::string> rotatedNamesBeside(Disk& disk, const std::string& logPath) {
  const std::size_t slash = lastSeparator(logPath);
  const std::string directory = slash == std::string::npos ? "." : logPath.substr(0, slash + 1);
  const std::string prefix = slash == std::string::npos ? "" : directory;
  const std::string base = slash == std::string::npos ? logPath : logPath.substr(slash + 1);
  // A directory that cannot be read holds no rotated log that can be found: the run is then
  // refused as for a log rotated away, nothing written.
  std::vector<std::string> names;
  if (disk.list(directory, names) != 0) return {};
  std::erase_if(names, [&](const std::string& name) { return !isRotatedName(name, base); });
  std::sort(names.begin(), names.end());
  if (names.size() > kMostRotatedNames) names.resize(kMostRotatedNames);
  for (std::string& name : names) name = prefix + name;
  return names;
}

std::optional<std::string> findJournalsLog(Disk& disk, const std::string& logPath,
                                           const Journal& journal,
                                           std::vector<std::string>* passedOver) {
  // Logs begun by TALLYX begin alike, and one marked once looks like a stopped run's log: of
  // several that hold the bytes, the one written last, where the stopped run and the board
  // after it wrote; the others were rotated away before.
  std::optional<std::string> found;
  std::int64_t foundWritten = 0;
  for (const std::string& path : rotatedNamesBeside(disk, logPath)) {
    struct stat named {};
    // Nothing but a regular file is opened: a FIFO could keep the run waiting.
    if (disk.lstat(path, named) != 0 || !S_ISREG(named.st_mode)) continue;
    try {
      File candidate(disk, path, File::Mode::Inspect);
      const struct stat opened = candidate.identity();
      // What was looked at, still: not swapped for another file since.
      if (opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) continue;
      const std::optional<std::string> why = whyNotBelieved(disk, path, opened);
      if (why) {
        if (passedOver != nullptr && isJournalsLog(candidate, journal)) passedOver->push_back(*why);
        continue;
      }
      const std::int64_t written = lastWritten(opened);
      if ((!found || written >= foundWritten) && isJournalsLog(candidate, journal)) {
        found = path;
        foundWritten = written;
      }
    } catch (const FileError&) {
      // A name that cannot be opened or read is no log the run could finish.
    }
  }
  return found;
}

}  // namespace tallyx::reporter
