// Whether a directory takes a new file: asked once, answered without leaving anything there.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/disk.h"
#include "platform/new_files.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::TempDir;

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(NewFiles, AWritableDirectoryTakesThemAndTheProbeLeavesNothingThere) {
  TempDir dir;
  std::filesystem::create_directory("board");
  testkit::writeFile("board/Tallyx.dat", "x");
  for (const std::string directory : {".", "board"}) {
    const std::vector<std::string> before = namesIn(directory);
    EXPECT_EQ(newFilesIn(systemDisk(), directory), NewFiles::Taken) << directory;
    EXPECT_EQ(namesIn(directory), before) << directory;
  }
}

// What the probe's failure means: only a refusal of the run's making a file is a refusal;
// anything else is for the real operation to report, as it would without the probe.
TEST(NewFiles, OnlyPermissionAndAReadOnlyDiskAreRefusals) {
  const struct {
    int code;
    NewFiles answer;
  } kCases[] = {
      {EACCES, NewFiles::Refused}, {EPERM, NewFiles::Refused}, {EROFS, NewFiles::Refused},
      {EIO, NewFiles::Taken},      {ENOENT, NewFiles::Taken},  {ENOSPC, NewFiles::Taken},
      {EEXIST, NewFiles::Taken},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::strerror(c.code));
    testkit::FaultyDisk disk;
    disk.failWhen("probe .", c.code);
    EXPECT_EQ(newFilesIn(disk, "."), c.answer);
    EXPECT_TRUE(disk.failed());
  }
}

#ifndef _WIN32
// The answer for a run as a user who may not write the directory: as root, a child that
// becomes nobody asks (root itself may write any directory).
NewFiles answerAsAnotherUser(const std::string& directory) {
  if (::geteuid() != 0) return newFilesIn(systemDisk(), directory);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    if (::access(directory.c_str(), X_OK) != 0) ::_exit(2);  // not even reached
    ::_exit(newFilesIn(systemDisk(), directory) == NewFiles::Refused ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2)
      << "the child could not become nobody or reach " << directory;
  return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? NewFiles::Refused : NewFiles::Taken;
}

TEST(NewFiles, ADirectoryTheRunMayNotWriteRefusesThem) {
  TempDir dir;
  std::filesystem::create_directory("shut");
  std::filesystem::permissions(
      "shut", std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
  if (::geteuid() != 0)
    std::filesystem::permissions("shut", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
  // The temporary directory must be reachable by the other user for the probe to get as far
  // as the shut directory itself.
  std::filesystem::permissions(".", std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::create_directory("open");
  std::filesystem::permissions("open", std::filesystem::perms::all);
  EXPECT_EQ(answerAsAnotherUser("shut"), NewFiles::Refused);
  EXPECT_EQ(answerAsAnotherUser("open"), NewFiles::Taken);
  EXPECT_TRUE(namesIn("shut").empty());
  EXPECT_TRUE(namesIn("open").empty());
}
#endif

}  // namespace
}  // namespace tallyx
