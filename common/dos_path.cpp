/*
 * Recognises a DOS path by its characters alone, without asking the disk, and words the notice for
 * refusing it.
 */
#include "common/dos_path.h"

namespace tallyx {

#ifdef _WIN32
bool isDosPathHere(std::string_view) { return false; }
#else
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The length is tested first, so that the indexes stay inside the text: "C:" fails here, "c:/"
// passes.
bool startsWithDrive(std::string_view path) {
  return path.size() >= 3 && isLetter(path[0]) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

}  // namespace

bool isDosPathHere(std::string_view path) {
  return startsWithDrive(path) || path.find('\\') != std::string_view::npos;
}
#endif

std::string dosPathNotice(std::string_view path) {
  return std::string(path) +
         " is a DOS path, no name on this machine: give the path here, in the directory of "
         "the DOSBox mount line (with mount c /bbs/dos, C:\\WILDCAT is /bbs/dos/wildcat); "
         "nothing was written";
}

}  // namespace tallyx
