/*
 * Keeps a run as root from writing where another user could steer it; for a run without that
 * privilege the checks return at once. They belong to three moments: the directories before work
 * starts, a link before its name is opened, and the opened file, by its fstat result, before it is
 * written. A breach is thrown as a Refusal that names the users concerned. On Windows the checks
 * do nothing.
 */
#include "platform/directory_trust.h"

#include <sys/stat.h>

#include <cstdio>

#include "common/refusal.h"

namespace tallyx {
#ifndef _WIN32
namespace {

constexpr uid_t kRoot = 0;

std::string shownDirectory(const std::string& directory) {
  return directory == "." ? "the current directory" : directory;
}

std::string octal(mode_t mode) {
  char text[8];
  // The mask drops the file type but keeps the setuid, setgid and sticky bits: a directory's
  // 040755 prints as 0755, and 041777 as 1777.
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Who besides root may write the directory, and the command that runs as them; none when
// only root may.
struct Writers {
  std::string who;
  std::string runAs;
};

// Write permission for group 0 is accepted like root's own. The sticky bit plays no part here, so
// a root-owned directory of mode 1777 gives false.
bool onlyRootWrites(const struct stat& info) {
  if (info.st_uid != kRoot) return false;
  if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0) return false;
  return (info.st_mode & S_IWOTH) == 0;
}

// Expects a directory for which onlyRootWrites() gave false; that is why the last return can name
// every user without testing the bit. With several causes at once only the first is told, the
// owner before the group.
Writers writersOf(Disk& disk, const struct stat& info) {
  // An owner may always give himself the right to write, whatever the bits say now.
  if (info.st_uid != kRoot) {
    const std::string owner = disk.userName(info.st_uid);
    return {"its owner " + owner, "as its owner: runuser -u " + owner + " --"};
  }
  if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0) {
    const std::string group = disk.groupName(info.st_gid);
    return {"the group " + group, "as a member of that group: runuser -u USER -g " + group + " --"};
  }
  return {"every user", "as the board's user: runuser -u USER --"};
}

}  // namespace
#endif

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // The root directory keeps its slash, since an empty string would name nothing: "/a" gives "/",
  // while "logs/a" gives "logs".
  return slash == 0 ? "/" : path.substr(0, slash);
}

#ifdef _WIN32
// Windows has no root of the POSIX kind, nor owners that a run could act for.
void requireTrustedDirectories(Disk&, const std::vector<std::string>&, std::string_view) {}
void refuseForeignLink(Disk&, const std::string&) {}
void refuseForeignLink(Disk&, const std::string&, const struct stat&) {}
void refuseForeignTarget(Disk&, const std::string&, const struct stat&, bool) {}
#else
void requireTrustedDirectories(Disk& disk, const std::vector<std::string>& directories,
                               std::string_view command) {
  if (!disk.privileged()) return;
  for (const std::string& directory : directories) {
    struct stat info {};
    // One that cannot be looked at is reported by the open of the file in it.
    if (disk.stat(directory, info) != 0 || !S_ISDIR(info.st_mode)) continue;
    if ((info.st_mode & S_ISVTX) != 0 || onlyRootWrites(info)) continue;
    const Writers writers = writersOf(disk, info);
    throw Refusal(shownDirectory(directory) + " may be written by " + writers.who + " (owner " +
                  disk.userName(info.st_uid) + ", group " + disk.groupName(info.st_gid) +
                  ", mode " + octal(info.st_mode) +
                  "), which a run as root does not work in; run " + writers.runAs + " " +
                  std::string(command) + "; nothing was written");
  }
}

void refuseForeignLink(Disk& disk, const std::string& path) {
  if (!disk.privileged()) return;
  struct stat link {};
  // A name that lstat cannot find is no link to refuse; the open that follows deals with it.
  if (disk.lstat(path, link) == 0) refuseForeignLink(disk, path, link);
}

void refuseForeignLink(Disk& disk, const std::string& path, const struct stat& link) {
  if (!disk.privileged() || !S_ISLNK(link.st_mode) || link.st_uid == kRoot) return;
  struct stat directory {};
  const std::string where = directoryOf(path);
  // The link passes only when its owner is known to own the directory too. If the directory cannot
  // be examined, it is refused.
  if (disk.stat(where, directory) == 0 && directory.st_uid == link.st_uid) return;
  // Refused where it is opened: TALLYX may have appended its first separator by then.
  throw Refusal(path + " is a symbolic link made by " + disk.userName(link.st_uid) + " in " +
                shownDirectory(where) + ", which is not theirs; a run as root follows no such " +
                "link");
}

void refuseForeignTarget(Disk& disk, const std::string& path, const struct stat& opened,
                         bool throughLink) {
  if (!disk.privileged()) return;
  struct stat directory {};
  const std::string where = directoryOf(path);
  const bool known = disk.stat(where, directory) == 0;
  // An unexamined directory has all-zero fields, so `known` must be tested before its owner is
  // compared. Without it, a foreign file is refused.
  if (throughLink && opened.st_uid != kRoot && !(known && opened.st_uid == directory.st_uid)) {
    throw Refusal(path + " is a symbolic link to a file of " + disk.userName(opened.st_uid) +
                  "'s, who does not own " + shownDirectory(where) +
                  "; a run as root writes no such file; nothing was written");
  }
  // A second name is accepted only in a directory that root alone writes. The sticky bit does not
  // help here, as it stops removal of names but not the making of new ones.
  if (opened.st_nlink != 1 && !(known && onlyRootWrites(directory))) {
    throw Refusal(path + " has " + std::to_string(static_cast<long>(opened.st_nlink)) +
                  " names (a hard link to a file of " + disk.userName(opened.st_uid) + "'s) in " +
                  shownDirectory(where) +
                  ", where others may make names; a run as root writes no such file; " +
                  "nothing was written");
  }
}
#endif

}  // namespace tallyx
