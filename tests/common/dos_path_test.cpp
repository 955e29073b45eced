#include "common/dos_path.h"

#include <gtest/gtest.h>

namespace tallyx {
namespace {

#ifdef _WIN32
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// The board's names for its files, as the help screens and DOSBox show them, are refused on
// Linux; every name a Linux path may be, colons and drive-like beginnings included, is not.
TEST(DosPath, ADriveWithItsSlashOrABackslashAnywhereIsTheBoardsNameNotOneHere) {
  const struct {
    const char* path;
    bool dos;
  } cases[] = {
      {"C:\\WILDCAT\\ACTIVITY.LOG", true},
      {"c:\\wildcat\\activity.log", true},
      {"C:/WILDCAT/BULLETIN/BULL3.SCR", true},
      {"z:/", true},
      {"C:\\", true},
      {"WILDCAT\\ACTIVITY.LOG", true},  // a backslash anywhere
      {"ACTIVITY.LOG\\", true},
      {"/bbs/dos/wildcat\\ACTIVITY.LOG", true},
      {"a:b", false},  // a drive letter and colon with no slash behind: a name
      {"C:ACTIVITY.LOG", false},
      {"C:", false},
      {"1:/x", false},  // no letter
      {"CC:/x", false},
      {"/bbs/c:/ACTIVITY.LOG", false},  // a colon further on
      {"ACTIVITY.LOG", false},
      {"/bbs/dos/wildcat/ACTIVITY.LOG", false},
      {"my log ", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDosPathHere(c.path), c.dos && !kOnWindows) << c.path;
  }
}

}  // namespace
}  // namespace tallyx
