#pragma once
// Standard output as a file of bytes, for what a program writes there instead of a screen
// (TLYX-RPT --history -): every byte as given, no line end translated, a failure a
// FileError. The screen's own way to standard output is console/terminal_output.h.

#include <string_view>

namespace tallyx {

void writeStandardOutput(std::string_view bytes);

}  // namespace tallyx
