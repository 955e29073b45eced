#include "record/resume_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/dos_names.h"
#include "common/replacement.h"
#include "record/own_files.h"

namespace tallyx {
namespace {

constexpr std::string_view kMagic = "TLYXPOS1";
constexpr std::size_t kPointSize = 4 * 3 * 8 + 8;
constexpr std::size_t kLongestFile = kMagic.size() + 8 + kMostResumePoints * kPointSize + 8;

}  // namespace

std::string encodeResumePoints(const std::vector<LogResumePoint>& points) {
  std::string out(kMagic);
  putNumber(out, points.size());
  for (const LogResumePoint& point : points) {
    putLogBytes(out, point.head);
    putLogBytes(out, point.before);
    putLogBytes(out, point.between);
    putLogBytes(out, point.marker);
    putNumber(out, static_cast<std::uint64_t>(point.markerLine));
  }
  return sealed(std::move(out));
}

std::optional<std::vector<LogResumePoint>> decodeResumePoints(std::string_view bytes) {
  if (!bytes.starts_with(kMagic) || !unseal(bytes)) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  std::uint64_t count = 0;
  if (!takeNumber(bytes, count) || count > kMostResumePoints || bytes.size() != count * kPointSize)
    return std::nullopt;
  std::vector<LogResumePoint> points(static_cast<std::size_t>(count));
  for (LogResumePoint& point : points) {
    std::uint64_t line = 0;
    takeLogBytes(bytes, point.head);
    takeLogBytes(bytes, point.before);
    takeLogBytes(bytes, point.between);
    takeLogBytes(bytes, point.marker);
    takeNumber(bytes, line);
    point.markerLine = static_cast<std::int64_t>(line);
  }
  return points;
}

std::vector<LogResumePoint> readResumePoints(Disk& disk) {
  const std::string name = findAsDos(disk, kResumePointName);
  struct stat info {};
  errno = 0;
  if (disk.lstat(name, info) != 0) {
    if (errno == ENOENT) return {};
    throw FileError(name, FileOperation::Examine, errno != 0 ? errno : EIO);
  }
  if (isSymbolicLink(info)) return {};
  File file(disk, name, File::Mode::Inspect, File::Links::Refuse);
  requireRegularFile(file);  // a FIFO, a device or a directory put under its name
  if (whyNotOurs(disk, name, file.identity())) return {};  // passed over (foreignOwnFile)
  std::string bytes;
  char chunk[4096];
  for (std::size_t n;
       bytes.size() <= kLongestFile && (n = file.readAt(bytes.size(), chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, n);
  }
  file.close();
  return decodeResumePoints(bytes).value_or(std::vector<LogResumePoint>{});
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

// Whether `other` is a point of the log that now gets `point`: the log holds its head, a
// whole one, or a short one (logs begun by TALLYX share their first bytes) together with
// the bytes the board had written in front of its run, or with its marker, all in front of
// the new marker. A short head alone is no log's name: another node's log may begin alike.
bool isEarlierPointOf(File& log, const LogResumePoint& other, const LogResumePoint& point) {
  if (other.head == point.head) return true;
  if (other.head.offset != 0 || other.head.length == 0 || !stillHolds(log, other.head))
    return false;
  if (other.head.length == kLogHeadLength) return true;
  if (other.marker.offset >= point.marker.offset) return false;
  return (other.before.length > 0 && stillHolds(log, other.before)) ||
         stillHolds(log, other.marker);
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

void writeResumePoints(Disk& disk, const std::vector<LogResumePoint>& points) {
  const std::string name = findAsDos(disk, kResumePointName);
  std::unique_ptr<Replacement> replacement;
  if (foreignOwnFile(disk, kResumePointName)) return;  // never changed, as it is never read
  try {
    replacement = Replacement::begin(disk, name);
  } catch (const FileError& error) {
    if (error.code() == EACCES || error.code() == EPERM) return;
    throw;
  }
  if (!replacement) return;
  replacement->write(encodeResumePoints(points));
  replacement->finish(Replacement::Flush::Later);
}

}  // namespace tallyx
