#pragma once
// Windows speaks UTF-16; the programs speak code page 437, as DOS did. Every text that
// crosses between them (file names, the command line, screen cells, typed keys) goes
// through these two, glyph for glyph, whatever code page the console is set to.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyx::win32 {

// The UTF-16 of each byte's glyph; bytes 1 to 31 and 127 as their glyphs (☺ ... ⌂).
std::wstring wideFromCp437(std::string_view text);

// The CP437 byte of a UTF-16 character: the byte whose glyph it is, the control characters
// 0 to 31 as themselves; a character CP437 lacks becomes "?", as a DOS console shows it.
std::uint8_t cp437FromWide(wchar_t character);
std::string cp437FromWide(std::wstring_view text);

// The UTF-16 character of a byte's glyph (one character for every CP437 glyph).
wchar_t glyphOf(std::uint8_t byte);

}  // namespace tallyx::win32
