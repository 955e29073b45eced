#include "console/program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "console/keyboard.h"
#include "platform/file.h"

namespace tallyx {
namespace {

// Every way a run can fail ends in one line and a documented status.
TEST(ProgramEnding, EachFailureHasItsReportAndStatus) {
  struct Case {
    std::exception_ptr failure;
    int status;
    std::string report;
  };
  const Case cases[] = {
      {std::make_exception_ptr(FileError("Tallyx.dat", FileOperation::Write, 28)), 2,
       "TLYX-SET: cannot write Tallyx.dat: error 28 (No space left on device)"},
      {std::make_exception_ptr(InputEnded()), 129, "TLYX-SET: input ended, nothing saved"},
      {std::make_exception_ptr(std::bad_alloc()), 4, "TLYX-SET: std::bad_alloc"},
      {std::make_exception_ptr(std::logic_error("a broken rule")), 4, "TLYX-SET: a broken rule"},
      {std::make_exception_ptr(42), 4, "TLYX-SET: unknown failure"},
  };
  for (const Case& c : cases) {
    const Ending ending = endingOf("TLYX-SET", c.failure);
    EXPECT_EQ(static_cast<int>(ending.status), c.status) << c.report;
    EXPECT_EQ(ending.report, c.report);
  }
}

// A disk that only counts and hands on what it is asked to open.
class OpenCountingDisk : public PosixDisk {
 public:
  int opens = 0;
  int open(const std::string& path, int flags, mode_t mode) override {
    ++opens;
    return PosixDisk::open(path, flags, mode);
  }
};

bool isDevNull(int fd) {
  struct stat of {
  }, null{};
  return ::fstat(fd, &of) == 0 && ::stat("/dev/null", &null) == 0 && of.st_rdev == null.st_rdev &&
         S_ISCHR(of.st_mode);
}

// A program started with a standard descriptor closed must not give that number to the first
// file it opens: the screen would be written into Tallyx.dat.
TEST(StandardDescriptors, ClosedOnesAreOpenedOntoDevNullOpenOnesLeftAlone) {
  for (int closed : {0, 1, 2}) {
    EXPECT_EXIT(
        {
          ::close(closed);
          OpenCountingDisk disk;
          const bool opened = openStandardDescriptors(disk);
          const int next = ::open("/dev/null", O_RDONLY);
          bool right = opened && disk.opens == 1 && next > 2;
          for (int fd = 0; fd <= 2; ++fd) right = right && ::fcntl(fd, F_GETFD) != -1;
          right = right && isDevNull(closed);
          _exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "descriptor " << closed;
  }
  OpenCountingDisk disk;
  EXPECT_TRUE(openStandardDescriptors(disk));
  EXPECT_EQ(disk.opens, 0);
}

}  // namespace
}  // namespace tallyx
