// Linux's command tail: the words the shell split it into.

#include "platform/command_line.h"

namespace tallyx {

std::string commandTail(int argc, char** argv, int first) {
  return joinedArguments(argc, argv, first);
}

}  // namespace tallyx
