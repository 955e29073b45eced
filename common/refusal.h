#pragma once
// A run that must not start on the files it was given: another run holds them, or the log
// is not a file the program may count. Nothing has been written when it is thrown; the
// program ends with the message on one line and ExitStatus::Refused.

#include <stdexcept>
#include <string>

namespace tallyx {

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tallyx
