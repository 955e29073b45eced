/*
 * Sounds both tones by sending the BEL character to the sink, which is writeToScreen when none is
 * given.
 */
#include "console/speaker.h"

#include <utility>

#include "console/terminal_output.h"

namespace tallyx {
namespace {

constexpr std::string_view kBell = "\a";

}  // namespace

TerminalSpeaker::TerminalSpeaker(Sink sink) : sink_(sink ? std::move(sink) : Sink(writeToScreen)) {}

void TerminalSpeaker::refusalTone() { sink_(kBell); }

void TerminalSpeaker::beep() { sink_(kBell); }

}  // namespace tallyx
