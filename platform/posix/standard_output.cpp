/*
 * Writes all the bytes straight to the descriptor, resuming after short writes, or throws a
 * FileError.
 */
#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file.h"

namespace tallyx {

void writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write of 0 bytes sets no errno, so EIO is reported rather than looping forever.
      throw FileError("standard output", FileOperation::Write, n < 0 ? errno : EIO);
    }
  }
}

}  // namespace tallyx
