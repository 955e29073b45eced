#pragma once
// One file held in memory, for the fuzz targets: the reader reads it through the same File
// and Disk calls as from a real disk, without a file system in the way.

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"

namespace tallyx::fuzzing {

class MemoryDisk : public Disk {
 public:
  explicit MemoryDisk(std::string_view bytes, std::size_t readSize) : bytes_(bytes), readSize_(readSize) {}
  int open(const std::string&, int, mode_t) override { position_ = 0; return 3; }
  // Short reads of varying size, as a pipe or a network disk gives them.
  ssize_t read(int, void* buffer, size_t size) override {
    const std::size_t n = std::min({size, readSize_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t pread(int, void*, size_t, off_t) override { return refuse(); }
  ssize_t write(int, const void*, size_t) override { return refuse(); }
  ssize_t pwrite(int, const void*, size_t, off_t) override { return refuse(); }
  int fsync(int) override { return 0; }
  int close(int) override { return 0; }
  int rename(const std::string&, const std::string&) override { return refuse(); }
  int lstat(const std::string&, struct stat&) override { return refuse(); }
  int chmod(const std::string&, mode_t) override { return refuse(); }
  bool exists(const std::string&) override { return true; }
  std::vector<std::string> list(const std::string&) override { return {}; }

 private:
  static int refuse() {
    errno = EROFS;
    return -1;
  }
  std::string_view bytes_;
  std::size_t readSize_;
  std::size_t position_ = 0;
};

}  // namespace tallyx::fuzzing
