#pragma once
// A power cut for a FaultyDisk: the run stops dead at an operation, and the current directory
// goes back to what the disk held for certain at that moment, as a machine finds it after the
// cut: a file's bytes as they were at its last fsync (as at the start where it had none), a
// name made, renamed or removed only where the directory was flushed since. A real disk may
// keep more; this one keeps nothing it need not, so that a run that flushes in the wrong order
// shows it. (The same model as LevelDB's fault-injection environment.)
//
// Linux only: the bytes of a file open without a name, or open for writing alone, are read
// through /proc/self/fd.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/faulty_disk.h"

namespace tallyx::testkit {

class PowerCut {
 public:
  // From now on `disk` keeps track; the cut comes at its `n`th operation.
  PowerCut(FaultyDisk& disk, int n) {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      const std::uint64_t inode = inodeOf(name);
      if (inode == 0 || !entry.is_regular_file()) continue;
      names_[name] = inode;
      data_[inode] = contentsOf(name);
    }
    disk.flushed = [this](int fd) { noteFlush(fd); };
    disk.atStop = [this] { cut(); };
    disk.stopAt(n);
  }

 private:
  static std::uint64_t inodeOf(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
  }
  static std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  void noteFlush(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
      // The directory's names as they are now: the only directory the runs write is this one.
      names_.clear();
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file()) names_[name] = inodeOf(name);
      }
      return;
    }
    data_[static_cast<std::uint64_t>(info.st_ino)] =
        contentsOf("/proc/self/fd/" + std::to_string(fd));
  }

  void cut() {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && names_.count(name) == 0) std::filesystem::remove(name);
    }
    for (const auto& [name, inode] : names_) {
      const auto kept = data_.find(inode);
      std::filesystem::remove(name);
      std::ofstream(name, std::ios::binary) << (kept != data_.end() ? kept->second : "");
    }
  }

  std::map<std::string, std::uint64_t> names_;  // name -> inode, as the directory was flushed
  std::map<std::uint64_t, std::string> data_;   // inode -> bytes, as the file was flushed
};

}  // namespace tallyx::testkit
