/*
 * Stateless helpers on byte strings, where one byte is one character. The trimming functions and
 * shortTime return views into the caller's text, which must outlive them, while fixedWidth and
 * upperCase return strings of their own. isUnsetDate builds on numericValue, so a date that starts
 * with blanks counts as unset.
 */
#include "common/text.h"

#include <cstdlib>

#include "common/cp437.h"

namespace tallyx {

std::string fixedWidth(std::string_view value, std::size_t width) {
  std::string field(value.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(cp437Upper(static_cast<std::uint8_t>(c)));
  return upper;
}

std::string_view trimTrailingBlanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view trimLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

double numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool seenPoint = false;
  bool seenDigit = false;
  // From " -1.5.2" this gathers "-1.5" and stops at the second point.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    number += c;
  }
  // A lone sign or point gets here with no digit and is worth 0.
  if (!seenDigit) return 0.0;
  // strtod rounds the decimal text correctly; it sees nothing but sign, digits and one point.
  return std::strtod(number.c_str(), nullptr);
}

std::string_view shortTime(std::string_view clockTime) { return clockTime.substr(0, 5); }

// "00" and "  " give 0 and are unset; "01" gives 1 and is a date.
bool isUnsetDate(std::string_view date) { return numericValue(date.substr(0, 2)) < 1; }

}  // namespace tallyx
