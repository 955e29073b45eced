#include "common/command_line.h"

#include "common/text.h"

namespace tallyx {

std::string commandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return std::string(trimLeadingBlanks(tail));
}

}  // namespace tallyx
