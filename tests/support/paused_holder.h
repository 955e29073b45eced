#pragma once
// A run of another process that holds a lock and is paused by the scheduler in the instant
// between taking the lock that keeps others out and naming itself on its holder byte: the
// moment a run kept out finds the lock taken and no one named.

#ifndef _WIN32
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "tests/support/faulty_disk.h"

namespace tallyx::testkit {

class PausedHolder {
 public:
  // Whatever `take` returns holds the lock for as long as it lives.
  using Take = std::function<std::shared_ptr<void>(Disk&)>;

  // Forks a process that takes the lock with `take`, pausing `pause` right before the last
  // lock it takes (the holder byte), and returns once that pause has begun.
  PausedHolder(const Take& take, std::chrono::milliseconds pause) {
    const int locks = locksOf(take);
    if (::pipe(paused_) != 0 || ::pipe(done_) != 0) ADD_FAILURE() << "no pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      FaultyDisk disk;
      disk.beforeOperationLike("lock ", locks, [&] {
        const char byte = 'p';
        if (::write(paused_[1], &byte, 1) != 1) ::_exit(1);
        std::this_thread::sleep_for(pause);
      });
      const std::shared_ptr<void> held = take(disk);
      char byte = 0;
      ::_exit(::read(done_[0], &byte, 1) < 0 ? 1 : 0);
    }
    pollfd paused{paused_[0], POLLIN, 0};
    char byte = 0;
    if (pid_ < 0 || ::poll(&paused, 1, 10000) != 1 || ::read(paused_[0], &byte, 1) != 1) {
      ADD_FAILURE() << "the holder never paused";
      if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
  }
  ~PausedHolder() {
    const char byte = 'd';
    if (::write(done_[1], &byte, 1) != 1) ADD_FAILURE() << "the holder was not told to end";
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    for (const int fd : {paused_[0], paused_[1], done_[0], done_[1]}) ::close(fd);
  }
  PausedHolder(const PausedHolder&) = delete;
  PausedHolder& operator=(const PausedHolder&) = delete;

  long process() const { return pid_; }

 private:
  // How many locks `take` takes, found by taking it here.
  static int locksOf(const Take& take) {
    FaultyDisk disk;
    { const std::shared_ptr<void> held = take(disk); }
    const auto& history = disk.history();
    const auto locks = std::count_if(history.begin(), history.end(),
                                     [](const std::string& op) { return op.starts_with("lock "); });
    if (locks == 0) ADD_FAILURE() << "taking the lock took none";
    return static_cast<int>(locks);
  }

  pid_t pid_ = -1;
  int paused_[2] = {-1, -1};
  int done_[2] = {-1, -1};
};

}  // namespace tallyx::testkit
#endif
