#include "store/side_file.h"

#include <cerrno>
#include <memory>

#include "common/refusal.h"
#include "platform/dos_names.h"
#include "store/own_files.h"

namespace tallyx {
namespace {

std::optional<std::string> damaged(const SideFileReading& reading, const std::string& why) {
  sideFileDamaged(reading, why);
  return std::nullopt;
}

}  // namespace

void sideFileDamaged(const SideFileReading& reading, const std::string& why) {
  if (reading.damageRefused == nullptr) return;
  throw Refusal(std::string(reading.name) + " is damaged: " + why + "; " + reading.damageRefused);
}

std::optional<std::string> readSideFileBytes(Disk& disk, const SideFileReading& reading) {
  const std::string name = findAsDos(disk, reading.name);
  struct stat info {};
  errno = 0;
  if (disk.lstat(name, info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileError(name, FileOperation::Examine, errno != 0 ? errno : EIO);
  }
  if (isSymbolicLink(info)) {
    if (reading.link == SideFileReading::Link::Damaged)
      return damaged(reading, "it is a link or no plain file");
    return std::nullopt;
  }
  // A FIFO, a device or a directory is refused as such; the look at the open file holds
  // whatever was put under the name since.
  File file(disk, name, File::Mode::Inspect, File::Links::Refuse);
  if (reading.foreign == SideFileReading::Foreign::Refused) {
    requireOurs(disk, file);
  } else {
    requireRegularFile(file);
    if (whyNotOurs(disk, name, file.identity())) return std::nullopt;  // see foreignOwnFile
  }
  if (reading.emptyIsDamaged && file.identity().st_size == 0)
    return damaged(reading, "it is empty");
  std::string bytes = readWhole(file, reading.longest);
  file.close();
  return bytes;
}

bool replaceSideFile(Disk& disk, const char* name, std::string_view bytes, Replacement::Flush flush,
                     NewFiles newFiles) {
  if (newFiles == NewFiles::Refused) return false;
  // Renamed over the one there is, which stays until the new one is in its place.
  if (foreignOwnFile(disk, name)) return false;  // another user's, made since
  std::unique_ptr<Replacement> replacement;
  try {
    replacement = Replacement::begin(disk, findAsDos(disk, name), newFiles);
  } catch (const FileError& error) {
    // A side file is never worth a run: one the run may not write, or that a directory which
    // seemed to take it refuses all the same, is done without.
    if (error.code() == EACCES || error.code() == EPERM) return false;
    throw;
  }
  if (!replacement) return false;
  replacement->write(bytes);
  replacement->finish(flush);
  return true;
}

std::string readWhole(File& file, std::uint64_t longest) {
  std::string bytes;
  char chunk[64 * 1024];
  for (std::size_t n;
       bytes.size() <= longest && (n = file.readAt(bytes.size(), chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, n);
  return bytes;
}

}  // namespace tallyx
