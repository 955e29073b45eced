#include "platform/dos_names.h"

#include <algorithm>
#include <cerrno>

#include "common/text.h"
#include "platform/file.h"

namespace tallyx {
namespace {

bool isName(const std::string& component) {
  return !component.empty() && component != "." && component != "..";
}

// A directory that is gone, or that we may pass through but not read, has no name to offer:
// the name is kept as given. Any other failure to read it may have hidden the very entry
// looked for, and the name as given would then make a second file beside it.
bool offersNoNames(int code) { return code == ENOENT || code == ENOTDIR || code == EACCES; }

// The entry of `directory` that names `component` regardless of case; empty when none.
// Several such entries can only exist on a case-sensitive disk: take the first by byte
// order, so the choice never changes from run to run.
std::string caseInsensitiveMatch(Disk& disk, const std::string& directory,
                                 const std::string& component) {
  const std::string listed = directory.empty() ? "." : directory;
  std::vector<std::string> names;
  if (disk.list(listed, names) != 0) {
    const int code = errno;
    if (!offersNoNames(code)) throw FileError(listed, FileOperation::Read, code);
  }
  std::sort(names.begin(), names.end());
  const std::string wanted = upperCase(component);
  for (const std::string& name : names) {
    if (upperCase(name) == wanted) return name;
  }
  return {};
}

}  // namespace

std::string findAsDos(Disk& disk, const std::string& path) {
  std::string resolved;  // the path so far, its separators as given, ending in "/" if any
  bool matching = true;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    std::string component =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (matching && isName(component) && !disk.exists(resolved + component)) {
      const std::string match = caseInsensitiveMatch(disk, resolved, component);
      if (match.empty()) {
        matching = false;  // what follows cannot exist either: keep it as given
      } else {
        component = match;
      }
    }
    resolved += component;
    if (slash == std::string::npos) return resolved;
    resolved += '/';
    start = slash + 1;
  }
}

}  // namespace tallyx
