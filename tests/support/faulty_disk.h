#pragma once
// The one Disk of the tests and fuzz targets: the real disk, or files held in memory, with
// the faults and limits a test asks for.
//
// It can make one chosen operation fail: the Nth open, read, write, fsync, close, rename,
// lstat, chmod, chown, fchmod, fchown, stat, unlink, fstat, lock, truncate, position or probe
// (whether a directory takes a new file, "probe <directory>") from now on returns -1 with the
// chosen errno, as the machine's own calls do on a full, failing or write-protected disk. Looking
// names up (exists, list) is not counted; a listing fails only where failListing() asks for it. A
// torn failure writes half of the chosen write's bytes and reports them as written; the operation
// after it then fails, which is how a disk that fills up mid-write looks to a program.
//
// It can stop a run dead at the Nth operation, as a kill does: stopAt() throws Stopped
// there, and the run's descriptors are closed by their owners' destructors. `atStop` runs
// just before (tests/support/power_cut.h makes the stop a power cut with it), and `flushed`
// after every fsync that succeeded, with its descriptor.
//
// It can also give reads and writes less than they ask for, as pipes, network disks and
// full disks do, and count what was written.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace tallyx::testkit {

// What stopAt() throws: the run ends there and then, nothing else done.
struct Stopped {};

class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(Disk& real = systemDisk()) : real_(real) {}

  // The `n`th operation from the start (counted from 1) fails with `code`; 0 fails none.
  void failAt(int n, int code, bool torn = false) {
    failAt_ = n;
    code_ = code;
    torn_ = torn;
  }
  // The `n`th operation fails as well, with the same code: a failure in the steps that put
  // right after the first one.
  void failAlso(int n) { failAlso_ = n; }
  // The run stops dead at the `n`th operation, before it is done; with `torn`, a write there
  // has written half its bytes first.
  void stopAt(int n, bool torn = false) {
    stopAt_ = n;
    stopTorn_ = torn;
  }
  // `action` runs right before the `n`th operation (counted from 1), as whatever else writes
  // beside the program (the board) may at any moment; it should reach the files without
  // this disk, so that it counts no operation.
  void beforeOperation(int n, std::function<void()> action) {
    beforeAt_ = n;
    beforeAction_ = std::move(action);
  }
  // `action` runs right before the `nth` operation (counted from 1) whose description (as in
  // history()) starts with `what`: a moment named by what happens, not by how many things
  // happened before it.
  void beforeOperationLike(std::string what, int nth, std::function<void()> action) {
    beforeLike_ = std::move(what);
    beforeLikeLeft_ = nth;
    beforeAction_ = std::move(action);
  }
  // The first operation whose description (as in history()) starts with `what` fails.
  void failWhen(std::string what, int code) {
    failWhen_ = std::move(what);
    code_ = code;
  }
  // Listing `directory` (as the program names it) fails with `code` after half its names, as
  // readdir does when an entry cannot be given (EOVERFLOW, EIO).
  void failListing(std::string directory, int code) {
    listingFails_ = std::move(directory);
    listingCode_ = code;
  }
  // Each read hands over at most `readLimit` bytes and each write takes at most `writeLimit`;
  // all writes together take `capacity` bytes. Once that is used up a write fails with
  // `fullCode`, or, when it is 0, takes nothing and says it wrote 0 bytes.
  std::size_t readLimit = SIZE_MAX;
  std::size_t writeLimit = SIZE_MAX;
  std::size_t capacity = SIZE_MAX;
  int fullCode = ENOSPC;

  // A read-only file that lives here alone: opening `path` reads `bytes`, which must outlive
  // the disk, and nothing of it reaches the real disk.
  void holdInMemory(const std::string& path, std::string_view bytes) { memory_[path] = bytes; }

  int operations() const { return count_; }
  // The write and pwrite calls made, failed ones included.
  int writes() const { return writes_; }
  // What each operation was, e.g. "open Tallyx.dat", in order: for a failing test's message.
  const std::vector<std::string>& history() const { return history_; }
  bool failed() const { return failed_; }

  int open(const std::string& path, int flags, mode_t mode) override {
    if (fails("open " + path)) return -1;
    if (const auto held = memory_.find(path); held != memory_.end()) {
      const int fd = nextMemoryFd_++;
      openMemory_[fd] = {held->second, 0};
      paths_[fd] = path;
      return fd;
    }
    const int fd = real_.open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    if (fails("read " + paths_[fd])) return -1;
    size = std::min(size, readLimit);
    if (const auto held = openMemory_.find(fd); held != openMemory_.end()) {
      const ssize_t n = readMemory(held->second, buffer, size, held->second.position);
      held->second.position += static_cast<std::size_t>(n);
      return n;
    }
    return real_.read(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override {
    if (fails("pread " + paths_[fd])) return -1;
    size = std::min(size, readLimit);
    if (const auto held = openMemory_.find(fd); held != openMemory_.end()) {
      return readMemory(held->second, buffer, size, static_cast<std::size_t>(offset));
    }
    return real_.pread(fd, buffer, size, offset);
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    ++writes_;
    if (stopsTorn(size)) {
      real_.write(fd, buffer, size / 2);
      throw Stopped{};
    }
    if (tears(size, "write " + paths_[fd])) return real_.write(fd, buffer, size / 2);
    if (fails("write " + paths_[fd])) return -1;
    if (openMemory_.count(fd) != 0) return readOnly();
    const size_t room = roomFor(size);
    if (room == 0 && size > 0) return full();
    return took(real_.write(fd, buffer, room));
  }
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override {
    ++writes_;
    if (stopsTorn(size)) {
      real_.pwrite(fd, buffer, size / 2, offset);
      throw Stopped{};
    }
    if (tears(size, "pwrite " + paths_[fd])) return real_.pwrite(fd, buffer, size / 2, offset);
    if (fails("pwrite " + paths_[fd])) return -1;
    if (openMemory_.count(fd) != 0) return readOnly();
    const size_t room = roomFor(size);
    if (room == 0 && size > 0) return full();
    return took(real_.pwrite(fd, buffer, room, offset));
  }
  int fsync(int fd) override {
    if (fails("fsync " + paths_[fd])) return -1;
    if (openMemory_.count(fd) != 0) return 0;
    const int result = real_.fsync(fd);
    if (result == 0 && flushed) flushed(fd);
    return result;
  }
  int close(int fd) override {
    const std::string path = paths_[fd];
    paths_.erase(fd);
    // A close runs in destructors too, where nothing may be thrown: a stop there comes
    // right after it.
    if (count_ + 1 == stopAt_) ++stopAt_;
    // A failed close has still released the descriptor, as on Linux.
    const bool failing = fails("close " + path);
    const int result = openMemory_.erase(fd) != 0 ? 0 : real_.close(fd);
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
  int chown(const std::string& path, uid_t owner, gid_t group) override {
    return fails("chown " + path) ? -1 : real_.chown(path, owner, group);
  }
  int fchmod(int fd, mode_t mode) override {
    return fails("fchmod " + paths_[fd]) ? -1 : real_.fchmod(fd, mode);
  }
  int fchown(int fd, uid_t owner, gid_t group) override {
    return fails("fchown " + paths_[fd]) ? -1 : real_.fchown(fd, owner, group);
  }
  // Named as the paths they stand for, as the calls by name are.
  int lstatAt(int directory, const std::string& name, struct stat& info) override {
    return fails("lstat " + within(directory, name)) ? -1 : real_.lstatAt(directory, name, info);
  }
  int renameAt(int directory, const std::string& from, const std::string& to) override {
    return fails("rename " + within(directory, from) + " " + within(directory, to))
               ? -1
               : real_.renameAt(directory, from, to);
  }
  int openUnnamed(const std::string& path, mode_t mode) override {
    if (fails("open " + path)) return -1;
    const int fd = real_.openUnnamed(path, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  int probeNewFile(const std::string& directory) override {
    return fails("probe " + directory) ? -1 : real_.probeNewFile(directory);
  }
  int linkAt(int fd, int directory, const std::string& name) override {
    return fails("link " + paths_[fd]) ? -1 : real_.linkAt(fd, directory, name);
  }
  int stat(const std::string& path, struct stat& info) override {
    return fails("stat " + path) ? -1 : real_.stat(path, info);
  }
  int fstat(int fd, struct stat& info) override {
    if (fails("fstat " + paths_[fd])) return -1;
    if (const auto held = openMemory_.find(fd); held != openMemory_.end()) {
      info = {};
      info.st_mode = S_IFREG | 0444;
      info.st_size = static_cast<off_t>(held->second.bytes.size());
      return 0;
    }
    return real_.fstat(fd, info);
  }
  int lock(int fd, off_t byte) override {
    if (fails("lock " + paths_[fd])) return -1;
    return openMemory_.count(fd) != 0 ? 0 : real_.lock(fd, byte);
  }
  int locked(int fd, off_t byte) override {
    if (fails("locked " + paths_[fd])) return -1;
    return openMemory_.count(fd) != 0 ? 0 : real_.locked(fd, byte);
  }
  int lockAsProcess(int fd, off_t byte) override {
    if (fails("lock " + paths_[fd])) return -1;
    return openMemory_.count(fd) != 0 ? 0 : real_.lockAsProcess(fd, byte);
  }
  long lockHolder(int fd, off_t byte) override {
    if (fails("locked " + paths_[fd])) return -1;
    return openMemory_.count(fd) != 0 ? 0 : real_.lockHolder(fd, byte);
  }
  int truncate(int fd, off_t size) override {
    if (fails("truncate " + paths_[fd])) return -1;
    return openMemory_.count(fd) != 0 ? static_cast<int>(readOnly()) : real_.truncate(fd, size);
  }
  off_t position(int fd) override {
    if (fails("position " + paths_[fd])) return -1;
    if (const auto held = openMemory_.find(fd); held != openMemory_.end())
      return static_cast<off_t>(held->second.position);
    return real_.position(fd);
  }
  int unlink(const std::string& path) override {
    return fails("unlink " + path) ? -1 : real_.unlink(path);
  }
  bool exists(const std::string& path) override {
    return memory_.count(path) != 0 || real_.exists(path);
  }
  int list(const std::string& directory, std::vector<std::string>& names) override {
    if (directory != listingFails_) return real_.list(directory, names);
    history_.push_back("list " + directory + " <- fails");
    std::vector<std::string> all;
    real_.list(directory, all);
    names.insert(names.end(), all.begin(),
                 all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2));
    errno = listingCode_;
    return -1;
  }
  // Who the run is: the machine's answers, unless a test has the run be root's, or an ordinary
  // user's (a run as root takes more steps, so a schedule of moments by operation plays alike
  // whoever runs the tests).
  bool privileged() override { return !runsAsUser && (runsAsRoot || real_.privileged()); }
  std::string userName(uid_t user) override { return real_.userName(user); }
  std::string groupName(gid_t group) override { return real_.groupName(group); }
  std::string hostName() override { return real_.hostName(); }
  bool processEnded(long process) override { return real_.processEnded(process); }
  uid_t runningUser() override { return runsAsRoot ? 0 : real_.runningUser(); }
  bool memberOf(uid_t user, gid_t group) override { return real_.memberOf(user, group); }
  bool processOf(long process, Process& found) override { return real_.processOf(process, found); }
  int openReference(const std::string& path) override {
    if (fails("reference " + path)) return -1;
    const int fd = real_.openReference(path);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  int chmodReferenced(int fd, mode_t mode) override {
    return fails("chmod " + paths_[fd]) ? -1 : real_.chmodReferenced(fd, mode);
  }
  std::string currentDirectory() override { return real_.currentDirectory(); }
  bool runsAsRoot = false;
  bool runsAsUser = false;
  std::function<void()> atStop;
  std::function<void(int fd)> flushed;

 private:
  // Far above any descriptor of the real disk.
  static constexpr int kFirstMemoryFd = 1 << 20;

  struct OpenMemoryFile {
    std::string_view bytes;
    std::size_t position;
  };

  std::string within(int directory, const std::string& name) {
    const std::string& path = paths_[directory];
    return path.empty() || path == "." ? name : path + "/" + name;
  }
  static ssize_t readMemory(const OpenMemoryFile& file, void* buffer, size_t size,
                            std::size_t offset) {
    if (offset >= file.bytes.size()) return 0;
    const std::size_t n = std::min(size, file.bytes.size() - offset);
    std::memcpy(buffer, file.bytes.data() + offset, n);
    return static_cast<ssize_t>(n);
  }
  static ssize_t readOnly() {
    errno = EROFS;
    return -1;
  }
  size_t roomFor(size_t size) const { return std::min({size, writeLimit, capacity}); }
  ssize_t full() const {
    if (fullCode == 0) return 0;
    errno = fullCode;
    return -1;
  }
  ssize_t took(ssize_t written) {
    if (written > 0) capacity -= static_cast<std::size_t>(written);
    return written;
  }

  bool fails(const std::string& what) {
    const bool like =
        !beforeLike_.empty() && what.starts_with(beforeLike_) && --beforeLikeLeft_ == 0;
    if ((count_ + 1 == beforeAt_ || like) && beforeAction_) {
      const std::function<void()> action = std::move(beforeAction_);
      beforeAction_ = nullptr;
      action();
    }
    history_.push_back(what);
    // Nothing is thrown while a failure is already on its way out (a destructor cleaning up).
    if (count_ + 1 == stopAt_ && std::uncaught_exceptions() == 0) {
      if (atStop) atStop();
      throw Stopped{};
    }
    const bool chosen = !failWhen_.empty() && what.compare(0, failWhen_.size(), failWhen_) == 0;
    if (++count_ != failAt_ && count_ != failAlso_ && !chosen) return false;
    failWhen_.clear();
    history_.back() += " <- fails";
    failed_ = true;
    errno = code_;
    return true;
  }
  bool stopsTorn(size_t size) const { return stopTorn_ && count_ + 1 == stopAt_ && size >= 2; }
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
  int failAlso_ = 0;
  int stopAt_ = 0;
  bool stopTorn_ = false;
  std::string failWhen_;
  int beforeAt_ = 0;
  std::string beforeLike_;
  int beforeLikeLeft_ = 0;
  std::function<void()> beforeAction_;
  std::string listingFails_;
  int listingCode_ = 0;
  bool failed_ = false;
  std::map<int, std::string> paths_;
  std::vector<std::string> history_;
  int writes_ = 0;
  std::map<std::string, std::string_view> memory_;
  std::map<int, OpenMemoryFile> openMemory_;
  int nextMemoryFd_ = kFirstMemoryFd;
};

}  // namespace tallyx::testkit
