#include "reporter/rotated_logs.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "common/file.h"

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

}  // namespace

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
  std::vector<std::string> names = disk.list(directory);
  std::erase_if(names, [&](const std::string& name) { return !isRotatedName(name, base); });
  std::sort(names.begin(), names.end());
  if (names.size() > kMostRotatedNames) names.resize(kMostRotatedNames);
  for (std::string& name : names) name = prefix + name;
  return names;
}

std::optional<std::string> findJournalsLog(Disk& disk, const std::string& logPath,
                                           const Journal& journal) {
  for (const std::string& path : rotatedNamesBeside(disk, logPath)) {
    struct stat named {};
    if (disk.lstat(path, named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1) continue;
    try {
      File candidate(disk, path, File::Mode::Inspect);
      const struct stat opened = candidate.identity();
      // What was looked at, still: not swapped for another file or given a second name since.
      if (!S_ISREG(opened.st_mode) || opened.st_nlink != 1 || opened.st_ino != named.st_ino ||
          opened.st_dev != named.st_dev)
        continue;
      if (coversLog(candidate, journal)) return path;
    } catch (const FileError&) {
      // A name that cannot be opened or read is no log the run could finish.
    }
  }
  return std::nullopt;
}

}  // namespace tallyx::reporter
