#include "store/resume_file.h"

#include <algorithm>

#include "store/side_file.h"

namespace tallyx {
namespace {

// The versions before this one are read, never written: the first knew no paths, the second
// no counted bytes.
constexpr std::string_view kFirstMagic = "TLYXPOS1";
constexpr std::string_view kSecondMagic = "TLYXPOS2";
constexpr std::string_view kMagic = "TLYXPOS3";
constexpr std::size_t kFixedPointSize = 4 * 3 * 8 + 8 + 8 + 8 + 8;
// A path longer than this is stored cut: it then names no log, and its point is known by its
// marker alone.
constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kLongestFile =
    kMagic.size() + 8 +
    kMostResumePoints * (kFixedPointSize + 8 + kLongestPath + kCountedBytesKept) + 8;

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

// What a version's points hold beside the four stretches and the line.
struct Version {
  bool paths;
  bool countedBytes;
};

bool takeCountedBytes(std::string_view& bytes, LogResumePoint& point) {
  std::uint64_t length = 0;
  if (!takeNumber(bytes, point.countedFrom) || !takeNumber(bytes, length) ||
      length > kCountedBytesKept || length > bytes.size())
    return false;
  point.counted = std::string(bytes.substr(0, static_cast<std::size_t>(length)));
  bytes.remove_prefix(static_cast<std::size_t>(length));
  return takeNumber(bytes, point.heldLine);
}

bool takePoint(std::string_view& bytes, LogResumePoint& point, Version version) {
  std::uint64_t line = 0;
  if (!takeLogBytes(bytes, point.head) || !takeLogBytes(bytes, point.before) ||
      !takeLogBytes(bytes, point.between) || !takeLogBytes(bytes, point.marker) ||
      !takeNumber(bytes, line))
    return false;
  point.markerLine = static_cast<std::int64_t>(line);
  if (!version.paths) return true;
  std::uint64_t length = 0;
  if (!takeNumber(bytes, length) || length > kLongestPath || length > bytes.size()) return false;
  point.logPath = std::string(bytes.substr(0, static_cast<std::size_t>(length)));
  bytes.remove_prefix(static_cast<std::size_t>(length));
  return !version.countedBytes || takeCountedBytes(bytes, point);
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
    const std::string_view counted = std::string_view(point.counted).substr(0, kCountedBytesKept);
    putNumber(out, point.countedFrom);
    putNumber(out, counted.size());
    out += counted;
    putNumber(out, point.heldLine);
  }
  return sealed(std::move(out));
}

std::optional<std::vector<LogResumePoint>> decodeResumePoints(std::string_view bytes) {
  Version version{true, true};
  if (bytes.starts_with(kFirstMagic))
    version = {false, false};
  else if (bytes.starts_with(kSecondMagic))
    version = {true, false};
  else if (!bytes.starts_with(kMagic))
    return std::nullopt;
  if (!unseal(bytes)) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  std::uint64_t count = 0;
  if (!takeNumber(bytes, count) || count > kMostResumePoints) return std::nullopt;
  std::vector<LogResumePoint> points(static_cast<std::size_t>(count));
  for (LogResumePoint& point : points)
    if (!takePoint(bytes, point, version)) return std::nullopt;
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
