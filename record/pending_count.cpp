/*
 * Turns a PendingCount into one checksummed string of bytes and back, and keeps it in a file
 * beside the record. Writing removes any earlier file, creates a new one, and flushes first its
 * bytes and then the directory. Reading gives none both for a file that is absent and for one that
 * does not decode; pendingCountExists tells the two apart.
 */
#include "record/pending_count.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>

#include "common/dos_names.h"
#include "common/file.h"
#include "record/own_files.h"

namespace tallyx {
namespace {

constexpr std::string_view kMagic = "TLYXJNL1";
constexpr std::size_t kLongestPath = 4096;

// This and takeNumber are local to this file; including record/log_bytes.h here would make calls
// to them ambiguous, as it declares the same signatures in the enclosing namespace.
void putNumber(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

bool takeNumber(std::string_view& in, std::uint64_t& value) {
  if (in.size() < 8) return false;
  value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(8);
  return true;
}

// FNV-1a: enough to tell a whole file from one cut short or never written to the end.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

void flushDirectory(Disk& disk) {
  // Flushing a file secures its bytes but not its name, which belongs to the directory; so a
  // created or removed name needs this as well. A directory that cannot be opened is passed over.
  const int fd = disk.open(".", O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return;
  disk.fsync(fd);
  disk.close(fd);
}

}  // namespace

std::string encodePending(const PendingCount& pending) {
  std::string out(kMagic);
  putNumber(out, pending.logDevice);
  putNumber(out, pending.logInode);
  // The cast keeps the bits, so even a negative count comes back unchanged through the opposite
  // cast in decodePending.
  putNumber(out, static_cast<std::uint64_t>(pending.countedLines));
  putNumber(out, pending.logPath.size());
  out += pending.logPath;
  out.append(pending.recordBefore.data(), pending.recordBefore.size());
  // Comes last, as the sum covers everything in front of it. A path of 9 bytes gives 40 + 9 + 3057
  // + 8 = 3114 bytes in all.
  putNumber(out, checksum(out));
  return out;
}

std::optional<PendingCount> decodePending(std::string_view bytes) {
  // The least size keeps the subtractions below from wrapping around.
  if (bytes.size() < kMagic.size() + 8 || !bytes.starts_with(kMagic)) return std::nullopt;
  std::string_view sum = bytes.substr(bytes.size() - 8);
  std::uint64_t expected = 0;
  if (!takeNumber(sum, expected) || checksum(bytes.substr(0, bytes.size() - 8)) != expected)
    return std::nullopt;
  std::string_view in = bytes.substr(kMagic.size(), bytes.size() - 8 - kMagic.size());
  PendingCount pending;
  std::uint64_t lines = 0;
  std::uint64_t pathLength = 0;
  // The path length is bounded before it is added to the record's size, so the sum cannot
  // overflow. The sizes must then match exactly, which leaves just enough bytes behind the path to
  // fill recordBefore.
  if (!takeNumber(in, pending.logDevice) || !takeNumber(in, pending.logInode) ||
      !takeNumber(in, lines) || !takeNumber(in, pathLength) || pathLength > kLongestPath ||
      in.size() != pathLength + pending.recordBefore.size()) {
    return std::nullopt;
  }
  pending.countedLines = static_cast<std::int64_t>(lines);
  const auto pathSize = static_cast<std::size_t>(pathLength);  // within kLongestPath
  pending.logPath = std::string(in.substr(0, pathSize));
  in.remove_prefix(pathSize);
  std::copy(in.begin(), in.end(), pending.recordBefore.begin());
  return pending;
}

bool pendingCountExists(Disk& disk) { return disk.exists(findAsDos(disk, kPendingCountName)); }

std::optional<PendingCount> readPendingCount(Disk& disk) {
  if (!pendingCountExists(disk)) return std::nullopt;
  File file(disk, kPendingCountName, File::Mode::Inspect);
  requireRegularFile(file);
  std::string bytes;
  char chunk[8192];
  // Each read goes on where the bytes so far end. The limit, 11249 with a record of 3057 bytes,
  // lies above the 7201 of the longest file that decodes, so stopping there loses nothing and a
  // huge file is not read whole.
  for (std::size_t n; (n = file.readAt(bytes.size(), chunk, sizeof chunk)) > 0 &&
                      bytes.size() <= 2 * kLongestPath + kRecordSize;) {
    bytes.append(chunk, n);
  }
  file.close();
  return decodePending(bytes);
}

bool writePendingCount(Disk& disk, const PendingCount& pending) {
  if (pendingCountExists(disk)) removePendingCount(disk);
  std::unique_ptr<File> file;
  try {
    file = std::make_unique<File>(disk, kPendingCountName, File::Mode::CreateNew);
  } catch (const FileError& error) {
    // Only a refused open means that the directory takes no new file; other errors, such as a full
    // disk, go on to the caller.
    if (error.operation() == FileOperation::Open &&
        (error.code() == EACCES || error.code() == EPERM))
      return false;
    throw;
  }
  file->write(encodePending(pending));
  file->sync();
  file->close();
  flushDirectory(disk);
  return true;
}

void removePendingCount(Disk& disk) {
  // Cleared so that a failure which sets no errno is reported as EIO and not under a stale code. A
  // file already gone counts as removed.
  errno = 0;
  if (disk.unlink(findAsDos(disk, kPendingCountName)) != 0 && errno != ENOENT) {
    throw FileError(kPendingCountName, FileOperation::Remove, errno ? errno : EIO);
  }
  flushDirectory(disk);
}

}  // namespace tallyx
