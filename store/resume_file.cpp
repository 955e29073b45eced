#include "store/resume_file.h"

#include <algorithm>

#include "store/side_file.h"

namespace tallyx {
namespace {

// The first version knew no paths; it is read, never written.
constexpr std::string_view kFirstMagic = "TLYXPOS1";
constexpr std::string_view kMagic = "TLYXPOS2";
constexpr std::size_t kFixedPointSize = 4 * 3 * 8 + 8;
// A path longer than this is stored cut: it then names no log, and its point is known by its
// marker alone.
constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kLongestFile =
    kMagic.size() + 8 + kMostResumePoints * (kFixedPointSize + 8 + kLongestPath) + 8;

// The points are an aid: whatever under the name is not a whole file of ours (a link, another
// user's file, damage) is no point at all, and the logs are searched.
constexpr SideFileReading kReading{
    kResumePointName,
    kLongestFile,
    SideFileReading::Link::Missing,
    SideFileReading::Foreign::PassedOver,
    /*emptyIsDamaged=*/false,
    /*damageRefused=*/nullptr,
};

bool takePoint(std::string_view& bytes, LogResumePoint& point, bool withPath) {
  std::uint64_t line = 0;
  if (!takeLogBytes(bytes, point.head) || !takeLogBytes(bytes, point.before) ||
      !takeLogBytes(bytes, point.between) || !takeLogBytes(bytes, point.marker) ||
      !takeNumber(bytes, line))
    return false;
  point.markerLine = static_cast<std::int64_t>(line);
  if (!withPath) return true;
  std::uint64_t length = 0;
  if (!takeNumber(bytes, length) || length > kLongestPath || length > bytes.size()) return false;
  point.logPath = std::string(bytes.substr(0, static_cast<std::size_t>(length)));
  bytes.remove_prefix(static_cast<std::size_t>(length));
  return true;
}

char foldedOnThisPlatform(char c) {
#ifdef _WIN32
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c == '/' ? '\\' : c;
#else
  return c;
#endif
}

}  // namespace

bool madeFor(const LogResumePoint& point, const std::string& path) {
  if (point.logPath.empty()) return true;
  return std::equal(
      point.logPath.begin(), point.logPath.end(), path.begin(), path.end(),
      [](char a, char b) { return foldedOnThisPlatform(a) == foldedOnThisPlatform(b); });
}

std::string encodeResumePoints(const std::vector<LogResumePoint>& points) {
  std::string out(kMagic);
  putNumber(out, points.size());
  for (const LogResumePoint& point : points) {
    putLogBytes(out, point.head);
    putLogBytes(out, point.before);
    putLogBytes(out, point.between);
    putLogBytes(out, point.marker);
    putNumber(out, static_cast<std::uint64_t>(point.markerLine));
    const std::string_view path = std::string_view(point.logPath).substr(0, kLongestPath);
    putNumber(out, path.size());
    out += path;
  }
  return sealed(std::move(out));
}

std::optional<std::vector<LogResumePoint>> decodeResumePoints(std::string_view bytes) {
  const bool first = bytes.starts_with(kFirstMagic);
  if ((!first && !bytes.starts_with(kMagic)) || !unseal(bytes)) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  std::uint64_t count = 0;
  if (!takeNumber(bytes, count) || count > kMostResumePoints) return std::nullopt;
  std::vector<LogResumePoint> points(static_cast<std::size_t>(count));
  for (LogResumePoint& point : points)
    if (!takePoint(bytes, point, !first)) return std::nullopt;
  if (!bytes.empty()) return std::nullopt;
  return points;
}

std::vector<LogResumePoint> readResumePoints(Disk& disk) {
  const auto decode = [](std::string_view bytes, std::string*) {
    return decodeResumePoints(bytes);
  };
  return readSideFile(disk, kReading, decode).value_or(std::vector<LogResumePoint>{});
}

std::vector<LogResumePoint> pointsOfLog(File& log, std::uint64_t size,
                                        const std::vector<LogResumePoint>& points) {
  std::vector<LogResumePoint> found;
  for (const LogResumePoint& point : points) {
    if (point.head.offset == 0 && point.head.length > 0 && point.head.length <= size &&
        stillHolds(log, point.head))
      found.push_back(point);
  }
  return found;
}

namespace {

// Whether `other` is an earlier point of the log that now gets `point`: in front of the new
// marker, the log holds its head together with its marker where it lay, or, where it was made
// for the same path, with the bytes the board had written in front of its run (the board at
// that path wrote over its marker). A head alone, however long, is no log's name: a log copied
// to begin a new one, or another node's, begins alike.
bool isEarlierPointOf(File& log, const LogResumePoint& other, const LogResumePoint& point) {
  if (other.marker.offset >= point.marker.offset) return false;
  if (other.head.offset != 0 || other.head.length == 0 || !stillHolds(log, other.head))
    return false;
  if (stillHolds(log, other.marker)) return true;
  return madeFor(other, point.logPath) && other.before.length > 0 && stillHolds(log, other.before);
}

}  // namespace

std::vector<LogResumePoint> withPoint(std::vector<LogResumePoint> points, File& log,
                                      const LogResumePoint& point) {
  std::erase_if(points,
                [&](const LogResumePoint& other) { return isEarlierPointOf(log, other, point); });
  if (points.size() >= kMostResumePoints)
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(
                                                      points.size() - kMostResumePoints + 1));
  points.push_back(point);
  return points;
}

void writeResumePoints(Disk& disk, const std::vector<LogResumePoint>& points, NewFiles newFiles,
                       bool flushed) {
  // Another user's file under the name is never changed, as it is never read.
  replaceSideFile(disk, kResumePointName, encodeResumePoints(points),
                  flushed ? Replacement::Flush::Now : Replacement::Flush::Later, newFiles);
}

}  // namespace tallyx
