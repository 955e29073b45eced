/*
 * Converts between CP437 bytes and UTF-16 through two tables, each built on first use and kept.
 * The first holds each byte's glyph, decoded from UTF-8; the second is its inverse and is filled
 * from the first. Text keeps its length both ways, one byte for one UTF-16 unit.
 */
#include "platform/win32/wide_text.h"

#include <array>
#include <unordered_map>

#include "common/cp437.h"

namespace tallyx::win32 {
namespace {

// The code point of one glyph's UTF-8; every CP437 glyph lies in the basic plane.
wchar_t decodeUtf8(std::string_view utf8) {
  // The cast to unsigned char keeps bytes from 0x80 up from turning negative before the shifts.
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(utf8[i]));
  };
  if (utf8.size() == 1) return static_cast<wchar_t>(byte(0));
  // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is é.
  if (utf8.size() == 2) return static_cast<wchar_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
  return static_cast<wchar_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                              (byte(2) & 0x3F));
}

const std::array<wchar_t, 256>& glyphs() {
  static const std::array<wchar_t, 256> table = [] {
    std::array<wchar_t, 256> t{};
    for (std::size_t byte = 0; byte < t.size(); ++byte)
      t[byte] = decodeUtf8(cp437Glyph(static_cast<std::uint8_t>(byte)));
    return t;
  }();
  return table;
}

const std::unordered_map<wchar_t, std::uint8_t>& bytesOfGlyphs() {
  static const std::unordered_map<wchar_t, std::uint8_t> table = [] {
    // Filled from 255 down, so where two bytes share a glyph the lower one is written last and
    // wins.
    std::unordered_map<wchar_t, std::uint8_t> t;
    // Byte 0 shows as a blank too; a typed blank is byte 32.
    for (std::size_t byte = 255; byte >= 1; --byte)
      t[glyphs()[byte]] = static_cast<std::uint8_t>(byte);
    return t;
  }();
  return table;
}

}  // namespace

wchar_t glyphOf(std::uint8_t byte) { return glyphs()[byte]; }

std::wstring wideFromCp437(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Control characters keep their meaning in a name or a command line.
    wide += byte < 32 ? static_cast<wchar_t>(byte) : glyphOf(byte);
  }
  return wide;
}

std::uint8_t cp437FromWide(wchar_t character) {
  if (character < 32) return static_cast<std::uint8_t>(character);
  // Stops at 126: 127 is looked up in the table, since byte 127 has a glyph of its own.
  if (character < 127) return static_cast<std::uint8_t>(character);
  const auto& table = bytesOfGlyphs();
  const auto found = table.find(character);
  return found == table.end() ? static_cast<std::uint8_t>('?') : found->second;
}

// A character beyond the basic plane arrives as two surrogates and becomes two question marks.
std::string cp437FromWide(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const wchar_t c : text) bytes += static_cast<char>(cp437FromWide(c));
  return bytes;
}

}  // namespace tallyx::win32
