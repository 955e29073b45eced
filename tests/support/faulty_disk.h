#pragma once
// A Disk for tests that makes one chosen operation fail: the Nth open, read, write, fsync,
// close, rename, lstat or chmod from now on returns -1 with the chosen errno, as the machine's
// own calls do on a full, failing or write-protected disk. Every other call reaches the real
// disk. Looking names up (exists, list) is not counted: it fails nothing, it only finds less.
//
// A torn failure writes half of the chosen write's bytes and reports them as written; the
// operation after it then fails, which is how a disk that fills up mid-write looks to a
// program.

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "common/disk.h"

namespace tallyx::testkit {

class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(Disk& real = systemDisk()) : real_(real) {}

  // The `n`th operation from the start (counted from 1) fails with `code`; 0 fails none.
  void failAt(int n, int code, bool torn = false) {
    failAt_ = n;
    code_ = code;
    torn_ = torn;
  }
  // The first operation whose description (as in history()) starts with `what` fails.
  void failWhen(std::string what, int code) {
    failWhen_ = std::move(what);
    code_ = code;
  }
  int operations() const { return count_; }
  // What each operation was, e.g. "open Tallyx.dat", in order: for a failing test's message.
  const std::vector<std::string>& history() const { return history_; }
  bool failed() const { return failed_; }

  int open(const std::string& path, int flags, mode_t mode) override {
    if (fails("open " + path)) return -1;
    const int fd = real_.open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    if (fails("read " + paths_[fd])) return -1;
    return real_.read(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override {
    if (fails("pread " + paths_[fd])) return -1;
    return real_.pread(fd, buffer, size, offset);
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    if (tears(size, "write " + paths_[fd])) return real_.write(fd, buffer, size / 2);
    if (fails("write " + paths_[fd])) return -1;
    return real_.write(fd, buffer, size);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override {
    if (tears(size, "pwrite " + paths_[fd])) return real_.pwrite(fd, buffer, size / 2, offset);
    if (fails("pwrite " + paths_[fd])) return -1;
    return real_.pwrite(fd, buffer, size, offset);
  }
  int fsync(int fd) override { return fails("fsync " + paths_[fd]) ? -1 : real_.fsync(fd); }
  int close(int fd) override {
    const std::string path = paths_[fd];
    paths_.erase(fd);
    // A failed close has still released the descriptor, as on Linux.
    const bool failing = fails("close " + path);
    const int result = real_.close(fd);
    if (failing) {
      errno = code_;
      return -1;
    }
    return result;
  }
  int rename(const std::string& from, const std::string& to) override {
    return fails("rename " + from + " " + to) ? -1 : real_.rename(from, to);
  }
  int lstat(const std::string& path, struct stat& info) override {
    return fails("lstat " + path) ? -1 : real_.lstat(path, info);
  }
  int chmod(const std::string& path, mode_t mode) override {
    return fails("chmod " + path) ? -1 : real_.chmod(path, mode);
  }
  bool exists(const std::string& path) override { return real_.exists(path); }
  std::vector<std::string> list(const std::string& directory) override { return real_.list(directory); }

 private:
  bool fails(const std::string& what) {
    history_.push_back(what);
    const bool chosen = !failWhen_.empty() && what.compare(0, failWhen_.size(), failWhen_) == 0;
    if (++count_ != failAt_ && !chosen) return false;
    failWhen_.clear();
    history_.back() += " <- fails";
    failed_ = true;
    errno = code_;
    return true;
  }
  // A torn write counts as the chosen operation and moves the failure to the next one.
  bool tears(size_t size, const std::string& what) {
    if (!torn_ || count_ + 1 != failAt_ || size < 2) return false;
    history_.push_back(what + " <- torn");
    ++count_;
    ++failAt_;
    torn_ = false;
    return true;
  }

  Disk& real_;
  int count_ = 0;
  int failAt_ = 0;
  int code_ = EIO;
  bool torn_ = false;
  std::string failWhen_;
  bool failed_ = false;
  std::map<int, std::string> paths_;
  std::vector<std::string> history_;
};

}  // namespace tallyx::testkit
