#pragma once
// Text helpers shared by the three programs: fixed-width fields, the upper-case copy,
// the numeric value of a text, and the date and time texts of the clock.

#include <string>
#include <string_view>

namespace tallyx {

// The value as a field of `width` bytes: blank-filled on the right, or cut to the width.
std::string fixedWidth(std::string_view value, std::size_t width);

// The copy in which a-z and the CP437 letters ä ö ü é ñ å ç are capitals.
std::string upperCase(std::string_view text);

// The text without the blanks (byte 32 only) at its end.
std::string_view trimTrailingBlanks(std::string_view text);

// The text without the blanks at its start: how a command tail is taken.
std::string_view trimLeadingBlanks(std::string_view text);

// The numeric value of a text: leading blanks skipped, an optional sign, then digits with
// at most one "." up to the first byte that cannot continue the number. No digits gives 0.
double numericValue(std::string_view text);

// "HH:MM" of an eight-character clock time "HH:MM:SS".
std::string_view shortTime(std::string_view clockTime);

// Blank-date test of a period stamp: the first two characters read as a number below 1.
bool isUnsetDate(std::string_view date);

}  // namespace tallyx
