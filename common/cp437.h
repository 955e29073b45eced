#pragma once
// Code page 437: the PC's character set, in which logs, the record and bulletins are written.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyx {

// The UTF-8 form of the glyph a PC shows for a CP437 byte. Bytes 0 to 31 and 127 map to
// their glyphs (☺, ♥, ⌂ ...) rather than to control characters; byte 0 shows as a blank.
std::string_view cp437Glyph(std::uint8_t byte);

// The capital of a letter: a-z and the CP437 letters ä ö ü é ñ å ç; any other byte unchanged.
std::uint8_t cp437Upper(std::uint8_t byte);

}  // namespace tallyx
