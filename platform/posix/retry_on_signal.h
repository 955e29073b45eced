#pragma once
// A system call a signal's handler interrupted (EINTR) is made again: a file operation is
// never given up half-way because a signal came.

#include <cerrno>

namespace tallyx {

template <class Call>
auto retryOnSignal(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace tallyx
