// The Windows side of the platform layer against the real Windows calls (under wine in CI):
// text crossing into UTF-16, the disk's POSIX-shaped results, the console's attribute bytes.

#include <windows.h>

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/win32/display.h"
#include "platform/win32/disk.h"
#include "platform/win32/error.h"
#include "platform/win32/wide_text.h"
#include "tests/support/temp_dir.h"

namespace tallyx {
namespace {

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

// CP437 bytes and the Unicode characters of their glyphs, from the PC's character table.
TEST(WideText, CrossesBetweenCp437AndUtf16GlyphForGlyph) {
  // Both directions are checked for each pair, so a slip in one table can't hide behind the other.
  // 0x01 and 0x7F are control codes in ASCII but have glyphs on the PC's screen, which is why they
  // stand here beside letters and box lines.
  const struct {
    std::uint8_t byte;
    wchar_t glyph;
  } pairs[] = {{'A', L'A'},       {' ', L' '},       {0x82, L'\u00E9'}, {0x84, L'\u00E4'},
               {0xC4, L'\u2500'}, {0xB3, L'\u2502'}, {0xDA, L'\u250C'}, {0xDB, L'\u2588'},
               {0x01, L'\u263A'}, {0x7F, L'\u2302'}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(win32::glyphOf(pair.byte), pair.glyph) << int(pair.byte);
    EXPECT_EQ(win32::cp437FromWide(pair.glyph), pair.byte) << int(pair.byte);
  }
  // The two directions are not exact inverses: byte 0 becomes a blank, and a blank goes back as
  // 0x20, as the pair above shows.
  EXPECT_EQ(win32::glyphOf(0), L' ');               // byte 0 shows as a blank
  EXPECT_EQ(win32::cp437FromWide(L'\u20AC'), '?');  // the euro sign is no CP437 glyph
  EXPECT_EQ(win32::cp437FromWide(L'\r'), '\r');     // control characters stay themselves
  // Whole strings cross character by character, with path punctuation unchanged. The hex escape
  // ends at the dot, which is no hex digit; a following letter from A to F would be swallowed into
  // it.
  EXPECT_EQ(win32::wideFromCp437("C:\\B\x82.LOG"), L"C:\\B\u00E9.LOG");
  EXPECT_EQ(win32::cp437FromWide(L"A/BULL\u00C4.SCR"), "A/BULL\x8E.SCR");
}

// The background goes in the high four bits and the foreground in the low four: bright white (15)
// on red (4) is 4 * 16 + 15 = 0x4F, and light green (10) on blue (1) is 0x1A.
TEST(ConsoleView, AttributesAreThePcsVideoBytes) {
  EXPECT_EQ(consoleAttributes(Cell{'x', kBrightWhite, kRed}), 0x4F);
  EXPECT_EQ(consoleAttributes(Cell{'x', kYellow, kBlack}), 0x0E);
  EXPECT_EQ(consoleAttributes(Cell{'x', kLightGreen, kBlue}), 0x1A);
}

// Callers compare errno values, so several Windows errors may share one: a missing file and a
// missing directory on the way to it are both ENOENT, and a file that another opening won't share
// reads as a refusal, EACCES.
TEST(Win32Error, NamesTheSameCauseAsLinux) {
  EXPECT_EQ(win32::errnoFromWindowsError(ERROR_FILE_NOT_FOUND), ENOENT);
  EXPECT_EQ(win32::errnoFromWindowsError(ERROR_PATH_NOT_FOUND), ENOENT);
  EXPECT_EQ(win32::errnoFromWindowsError(ERROR_ACCESS_DENIED), EACCES);
  EXPECT_EQ(win32::errnoFromWindowsError(ERROR_DISK_FULL), ENOSPC);
  EXPECT_EQ(win32::errnoFromWindowsError(ERROR_WRITE_PROTECT), EROFS);
  EXPECT_EQ(win32::errnoFromWindowsError(ERROR_SHARING_VIOLATION), EACCES);
  EXPECT_EQ(win32::errnoFromWindowsError(0x7FFF), EIO);  // one it does not know
}

// Members are built in this order, so the fresh directory is already the current one when the disk
// is made, and the disk is gone before the directory is removed. That is why the tests can use
// bare file names.
class Win32DiskTest : public ::testing::Test {
 protected:
  TempDir dir;
  Win32Disk disk;
};

TEST_F(Win32DiskTest, AMissingFileIsEnoentAndAFreshDescriptorIsTheLowest) {
  // Cleared first, so that a value left by an earlier call can't pass for the one this call should
  // set.
  errno = 0;
  EXPECT_EQ(disk.open("NOFILE.LOG", O_RDONLY, 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(disk.open("NODIR/NEW.SCR", O_WRONLY | O_CREAT | O_TRUNC, 0666), -1);
  EXPECT_EQ(errno, ENOENT);
  const int first = disk.open("A.DAT", O_RDWR | O_CREAT, 0666);
  const int second = disk.open("B.DAT", O_RDWR | O_CREAT, 0666);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(disk.close(first), 0);
  // B.DAT is still open here, so the freed lower number must be reused: if the first two were 3
  // and 4, closing 3 makes C.DAT 3 and not 5.
  EXPECT_EQ(disk.open("C.DAT", O_RDWR | O_CREAT, 0666), first);
  errno = 0;
  EXPECT_EQ(disk.close(99), -1);
  EXPECT_EQ(errno, EBADF);
}

// On Windows a read or write given an offset moves the file pointer of an ordinary synchronous
// handle too, unlike POSIX pread and pwrite. The first read stops at 2; the transfers at 7 and 4
// must leave it there, so the next read yields "23" and not the bytes behind either transfer.
TEST_F(Win32DiskTest, TransfersAtAnOffsetLeaveThePositionAlone) {
  writeFile("REC.DAT", "0123456789");
  const int fd = disk.open("REC.DAT", O_RDWR, 0);
  ASSERT_GE(fd, 0);
  char two[2];
  ASSERT_EQ(disk.read(fd, two, 2), 2);
  char at[3];
  ASSERT_EQ(disk.pread(fd, at, 3, 7), 3);
  EXPECT_EQ(std::string(at, 3), "789");
  ASSERT_EQ(disk.pwrite(fd, "AB", 2, 4), 2);
  ASSERT_EQ(disk.read(fd, two, 2), 2);
  EXPECT_EQ(std::string(two, 2), "23");     // on from where read() stopped
  // Offset 10 is exactly the file's length. Windows reports reading there as an end-of-file error,
  // which has to come back as a plain count of 0.
  EXPECT_EQ(disk.pread(fd, at, 3, 10), 0);  // at the end
  EXPECT_EQ(disk.fsync(fd), 0);
  disk.close(fd);
  EXPECT_EQ(readFile("REC.DAT"), "0123AB6789");
}

TEST_F(Win32DiskTest, AppendingLandsBehindWhatAnotherWriterAdded) {
  writeFile("ACTIVITY.LOG", "one\r\n");
  // Opened while the file is 5 bytes long. The other opening then makes it 10, so the append must
  // find the end at the moment of writing; at a remembered offset of 5, "three" would overwrite
  // "two".
  const int log = disk.open("ACTIVITY.LOG", O_WRONLY | O_CREAT | O_APPEND, 0666);
  ASSERT_GE(log, 0);
  // A second opening for writing while the first is live: this succeeds only if the disk opens
  // files with sharing allowed.
  const int board = disk.open("ACTIVITY.LOG", O_WRONLY, 0);  // the board, writing at the end
  ASSERT_GE(board, 0);
  ASSERT_EQ(disk.pwrite(board, "two\r\n", 5, 5), 5);
  disk.close(board);
  ASSERT_EQ(disk.write(log, "three\r\n", 7), 7);
  disk.close(log);
  EXPECT_EQ(readFile("ACTIVITY.LOG"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(Win32DiskTest, CreatingEmptiesOnlyWhenAsked) {
  writeFile("BULL3.SCR", "old contents");
  // O_CREAT on a file that exists just opens it; its bytes may go only when O_TRUNC is given as
  // well.
  int fd = disk.open("BULL3.SCR", O_RDWR | O_CREAT, 0666);
  disk.close(fd);
  EXPECT_EQ(readFile("BULL3.SCR"), "old contents");
  fd = disk.open("BULL3.SCR", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_EQ(disk.write(fd, "new", 3), 3);
  disk.close(fd);
  EXPECT_EQ(readFile("BULL3.SCR"), "new");
  errno = 0;
  // With O_EXCL an existing file is an error even though O_CREAT is there, which lets a caller be
  // sure that it made the file itself.
  EXPECT_EQ(disk.open("BULL3.SCR", O_WRONLY | O_CREAT | O_EXCL, 0666), -1);
  EXPECT_EQ(errno, EEXIST);
}

TEST_F(Win32DiskTest, RenameReplacesTheTargetWhole) {
  writeFile("Tallyx.dat", "old");
  writeFile("Tallyx.dat.new", "new");
  // POSIX rename replaces an existing target, while a plain Windows move refuses one, so the
  // replacement has to be asked for.
  EXPECT_EQ(disk.rename("Tallyx.dat.new", "Tallyx.dat"), 0);
  EXPECT_EQ(readFile("Tallyx.dat"), "new");
  EXPECT_FALSE(disk.exists("Tallyx.dat.new"));
  errno = 0;
  // A rename that fails must leave the target as it was; the last line of the test reads it again
  // to show that.
  EXPECT_EQ(disk.rename("GONE.NEW", "Tallyx.dat"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(readFile("Tallyx.dat"), "new");
}

// The calls a replacement makes: the new file's write protection given on its handle, and
// the look and the rename within the directory held open.
TEST_F(Win32DiskTest, ARenameWithinTheOpenDirectoryAndTheProtectionOfAnOpenFile) {
  std::filesystem::create_directory("bbs");
  writeFile("bbs/BULL3.SCR", "old");
  writeFile("bbs/BULL3.SCR.new", "new");
  const int directory = disk.open("bbs", O_RDONLY | O_DIRECTORY, 0);
  ASSERT_GE(directory, 0);
  struct stat made {};
  const int fd = disk.open("bbs/BULL3.SCR.new", O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // The identity is taken through the handle before the file is closed, to be compared below with
  // what the name leads to inside the directory.
  ASSERT_EQ(disk.fstat(fd, made), 0);
  EXPECT_EQ(disk.fchmod(fd, 0444), 0);
  // Windows has no numeric owners to set, yet the call must report success so that shared
  // replacement code can go on.
  EXPECT_EQ(disk.fchown(fd, 0, 0), 0);
  disk.close(fd);
  struct stat seen {};
  ASSERT_EQ(disk.lstatAt(directory, "BULL3.SCR.new", seen), 0);
  EXPECT_EQ(seen.st_ino, made.st_ino);
  EXPECT_EQ(seen.st_dev, made.st_dev);
  EXPECT_EQ(seen.st_mode & 0222, 0);
  // The source is write-protected by now and the target exists; neither may stop the rename.
  EXPECT_EQ(disk.renameAt(directory, "BULL3.SCR.new", "BULL3.SCR"), 0);
  disk.close(directory);
  EXPECT_EQ(readFile("bbs/BULL3.SCR"), "new");
  EXPECT_FALSE(disk.exists("bbs/BULL3.SCR.new"));
}

// What tells a killed run's temporary file from a live one's, and who holds a lock: Windows
// does not say, and no run is root's.
TEST_F(Win32DiskTest, ProcessesHostAndHolder) {
  EXPECT_FALSE(disk.processEnded(static_cast<long>(GetCurrentProcessId())));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, so it needs a buffer of its own and not a
  // string literal.
  std::wstring command = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process));
  // The process must have ended before its number is asked about. Its handles are closed first
  // too, so that this test no longer keeps the ended process's object alive.
  WaitForSingleObject(process.hProcess, INFINITE);
  const long ended = static_cast<long>(process.dwProcessId);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_TRUE(disk.processEnded(ended));
  EXPECT_FALSE(disk.hostName().empty());
  EXPECT_FALSE(disk.privileged());

  writeFile("Tallyx.lck", "");
  const int holder = disk.open("Tallyx.lck", O_RDWR, 0);
  const int asking = disk.open("Tallyx.lck", O_RDWR, 0);
  ASSERT_EQ(disk.lockAsProcess(holder, 1), 0);
  // The two openings belong to one process, so the lock has to count per opening for the second to
  // see it. The holder's number comes back as 0, meaning unknown.
  EXPECT_EQ(disk.locked(asking, 1), 1);
  EXPECT_EQ(disk.lockHolder(asking, 1), 0);
  disk.close(holder);
  disk.close(asking);
}

TEST_F(Win32DiskTest, StatusTellsAPlainFileItsLinksAndItsWriteProtection) {
  writeFile("Tallyx.dat", "12345");
  struct stat info {};
  ASSERT_EQ(disk.lstat("Tallyx.dat", info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_nlink, 1);
  EXPECT_EQ(info.st_size, 5);
  // Windows keeps a single read-only attribute, so the three write bits are set or cleared
  // together, and the mask 0222 tests them all.
  EXPECT_EQ(info.st_mode & 0222, 0222);

  ASSERT_EQ(disk.chmod("Tallyx.dat", 0444), 0);
  ASSERT_EQ(disk.lstat("Tallyx.dat", info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0);
  ASSERT_EQ(disk.chmod("Tallyx.dat", 0666), 0);
  ASSERT_EQ(disk.lstat("Tallyx.dat", info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0222);

  ASSERT_EQ(disk.lstat(".", info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  errno = 0;
  EXPECT_EQ(disk.lstat("NONE.DAT", info), -1);
  EXPECT_EQ(errno, ENOENT);
}

// Two openings of the record, as two runs would have: the lock behind the end of the file
// is the first opening's until it closes the file.
TEST_F(Win32DiskTest, ALockBelongsToItsOpeningUntilItIsClosed) {
  writeFile("Tallyx.dat", std::string(3057, '\0'));
  // One tebibyte in, far behind the 3057 bytes of the record. Windows enforces byte locks against
  // reads and writes, so a lock on the record's own bytes would shut other openings out of them.
  // The shift needs a 64-bit off_t.
  const off_t behind = off_t{1} << 40;
  const int first = disk.open("Tallyx.dat", O_RDWR, 0);
  const int second = disk.open("Tallyx.dat", O_RDWR, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(disk.locked(second, behind), 0);
  ASSERT_EQ(disk.lock(first, behind), 0);
  EXPECT_EQ(disk.lock(first, behind), 0);    // held already
  EXPECT_EQ(disk.locked(first, behind), 0);  // only another opening's lock counts
  EXPECT_EQ(disk.locked(second, behind), 1);
  errno = 0;
  // A lock held elsewhere is refused at once instead of waited for.
  EXPECT_EQ(disk.lock(second, behind), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  char byte;
  EXPECT_EQ(disk.pread(second, &byte, 1, 0), 1);  // the record itself stays readable
  disk.close(first);
  EXPECT_EQ(disk.locked(second, behind), 0);
  EXPECT_EQ(disk.lock(second, behind), 0);
  disk.close(second);
}

// The identity the reporter keeps of a log: the same file under every name and opening,
// another file another identity.
TEST_F(Win32DiskTest, AFileIsKnownByTheSameIdentityHoweverItIsReached) {
  writeFile("ACTIVITY.LOG", "log");
  writeFile("Tallyx.dat", "record");
  const int log = disk.open("ACTIVITY.LOG", O_RDONLY, 0);
  struct stat open {
  }, named{}, lower{}, other{};
  ASSERT_EQ(disk.fstat(log, open), 0);
  ASSERT_EQ(disk.stat("ACTIVITY.LOG", named), 0);
  // Windows finds names without regard to case, so the lower-case spelling must lead to the same
  // device and file number.
  ASSERT_EQ(disk.lstat("activity.log", lower), 0);
  ASSERT_EQ(disk.stat("Tallyx.dat", other), 0);
  disk.close(log);
  EXPECT_EQ(open.st_dev, named.st_dev);
  EXPECT_EQ(open.st_ino, named.st_ino);
  EXPECT_EQ(lower.st_dev, named.st_dev);
  EXPECT_EQ(lower.st_ino, named.st_ino);
  // Device and number form the identity together, so a difference in either is enough.
  EXPECT_TRUE(other.st_dev != named.st_dev || other.st_ino != named.st_ino);
}

// The log is read and appended to through one opening, and cut back through it.
TEST_F(Win32DiskTest, AnAppendingOpeningReadsAndCutsToo) {
  writeFile("ACTIVITY.LOG", "old\r\n");
  const int log =
      disk.open("ACTIVITY.LOG", O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0666);
  ASSERT_GE(log, 0);
  char three[3];
  ASSERT_EQ(disk.read(log, three, 3), 3);
  EXPECT_EQ(std::string(three, 3), "old");
  // The read stopped at 3, yet the append goes to the end at 5 and leaves the position at 5 + 5 =
  // 10.
  ASSERT_EQ(disk.write(log, "new\r\n", 5), 5);
  EXPECT_EQ(disk.position(log), 10);
  ASSERT_EQ(disk.truncate(log, 5), 0);
  disk.close(log);
  EXPECT_EQ(readFile("ACTIVITY.LOG"), "old\r\n");
}

TEST_F(Win32DiskTest, StatusOfAnOpenFileItsLengthCutAndItsPosition) {
  writeFile("ACTIVITY.LOG", "0123456789");
  const int log = disk.open("ACTIVITY.LOG", O_RDWR, 0);
  struct stat info {};
  ASSERT_EQ(disk.fstat(log, info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 10);
  char three[3];
  ASSERT_EQ(disk.read(log, three, 3), 3);
  EXPECT_EQ(disk.position(log), 3);
  // Windows cuts a file at its file pointer, so cutting to 6 involves moving the pointer there;
  // the position must still be 3 afterwards.
  ASSERT_EQ(disk.truncate(log, 6), 0);
  EXPECT_EQ(disk.position(log), 3);
  ASSERT_EQ(disk.fstat(log, info), 0);
  EXPECT_EQ(info.st_size, 6);
  disk.close(log);
  EXPECT_EQ(readFile("ACTIVITY.LOG"), "012345");
  const int appending = disk.open("ACTIVITY.LOG", O_WRONLY | O_APPEND, 0);
  ASSERT_EQ(disk.write(appending, "ab", 2), 2);
  EXPECT_EQ(disk.position(appending), 8);  // the end of what it wrote
  disk.close(appending);
}

TEST_F(Win32DiskTest, ListsADirectorysNamesAsCp437) {
  writeFile("TALLYX.DAT", "");
  CreateDirectoryW(L"BBS", nullptr);
  // The name is given in UTF-16, so the file is made without the CP437 conversion that the listing
  // is tested for.
  writeFile(std::filesystem::path(L"BBS\\BULL\u00C4.SCR"), "");
  std::vector<std::string> names;
  ASSERT_EQ(disk.list("", names), 0);
  // Sorted because a directory promises no order of its names. The expected list also shows that
  // "." and ".." are left out and that subdirectories are kept.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BBS", "TALLYX.DAT"}));
  std::vector<std::string> inBbs;
  EXPECT_EQ(disk.list("BBS", inBbs), 0);
  EXPECT_EQ(inBbs, std::vector<std::string>{"BULL\x8E.SCR"});
  EXPECT_TRUE(disk.exists("BBS/BULL\x8E.SCR"));
  std::vector<std::string> none;
  EXPECT_EQ(disk.list("NONE", none), -1);
  EXPECT_EQ(errno, ENOENT);  // no names to offer, as findAsDos takes it
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace tallyx
