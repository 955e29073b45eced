#include "common/dos_names.h"

#include <algorithm>

#include "common/text.h"

namespace tallyx {
namespace {

bool isName(const std::string& component) {
  return !component.empty() && component != "." && component != "..";
}

// The entry of `directory` that names `component` regardless of case; empty when none.
// Several such entries can only exist on a case-sensitive disk: take the first by byte
// order, so the choice never changes from run to run.
std::string caseInsensitiveMatch(Disk& disk, const std::string& directory,
                                 const std::string& component) {
  std::vector<std::string> names = disk.list(directory.empty() ? "." : directory);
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
