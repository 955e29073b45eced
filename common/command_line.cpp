/*
 * Joins argument words with single blanks; with no words from `first` on, the result is empty.
 */
#include "common/command_line.h"

#include "common/text.h"

namespace tallyx {

std::string joinedArguments(int argc, char** argv, int first) {
  std::string tail;
  for (int i = first; i < argc; ++i) {
    if (i > first) tail += ' ';
    tail += argv[i];
  }
  return std::string(trimLeadingBlanks(tail));
}

}  // namespace tallyx
