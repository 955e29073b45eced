/*
 * Rings the terminal's bell: both sounds send the same BEL byte to the sink, by default standard
 * output.
 */
#include "common/speaker.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tallyx {
namespace {

constexpr std::string_view kBell = "\a";

void writeToStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // no terminal left to ring
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// Calling an empty std::function throws, so the default takes its place.
TerminalSpeaker::TerminalSpeaker(Sink sink)
    : sink_(sink ? std::move(sink) : Sink(writeToStandardOutput)) {}

void TerminalSpeaker::refusalTone() { sink_(kBell); }

void TerminalSpeaker::beep() { sink_(kBell); }

}  // namespace tallyx
