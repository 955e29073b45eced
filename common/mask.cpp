#include "common/mask.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace tallyx {
namespace {

struct Field {
  std::size_t begin = 0;  // first character of the field in the mask
  std::size_t end = 0;    // one past its last character
  int integerPlaces = 0;
  int decimals = 0;
  bool hasPoint = false;
};

Field findField(std::string_view mask) {
  Field field;
  field.begin = mask.find('#');
  if (field.begin == std::string_view::npos) {
    field.begin = field.end = mask.size();
    return field;
  }
  std::size_t i = field.begin;
  for (; i < mask.size(); ++i) {
    if (mask[i] == '#') {
      (field.hasPoint ? field.decimals : field.integerPlaces)++;
    } else if (mask[i] == '.' && !field.hasPoint) {
      field.hasPoint = true;
    } else {
      break;
    }
  }
  field.end = i;
  return field;
}

// Digits of |value| rounded half away from zero to `decimals` places: the integer digits
// (at least "0") and exactly `decimals` fraction digits. The rounding looks at the exact
// decimal expansion of the binary value, which glibc's printf gives in full.
struct Rounded {
  std::string integerDigits;
  std::string fractionDigits;
  bool isZero = true;
};

Rounded roundWhole(double magnitude, int decimals) {
  Rounded rounded;
  rounded.integerDigits = std::to_string(static_cast<long long>(magnitude));
  rounded.fractionDigits.assign(static_cast<std::size_t>(decimals), '0');
  rounded.isZero = magnitude == 0;
  return rounded;
}

Rounded roundAwayFromZero(double magnitude, int decimals) {
  // Counts are whole numbers: the screens format a dozen a line, so skip the long expansion.
  if (magnitude < 1e15 && magnitude == std::floor(magnitude)) return roundWhole(magnitude, decimals);
  // A double has at most 1074 fraction digits; one more than kept decides the rounding.
  constexpr int kExactDigits = 1100;
  std::vector<char> buffer(400 + kExactDigits);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", kExactDigits, magnitude);
  std::string text(buffer.data());
  const std::size_t point = text.find('.');
  const auto kept = static_cast<std::size_t>(decimals);
  std::string digits = text.substr(0, point) + text.substr(point + 1, kept);
  const char firstCut = text[point + 1 + kept];
  if (firstCut >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
    }
  }
  Rounded rounded;
  rounded.isZero = digits.find_first_not_of('0') == std::string::npos;
  const std::size_t integerLength = digits.size() - kept;
  rounded.integerDigits = digits.substr(0, integerLength);
  rounded.fractionDigits = digits.substr(integerLength);
  const auto firstNonZero = rounded.integerDigits.find_first_not_of('0');
  rounded.integerDigits =
      firstNonZero == std::string::npos ? "0" : rounded.integerDigits.substr(firstNonZero);
  return rounded;
}

std::string formatNumber(const Field& field, double value) {
  if (std::isnan(value)) value = 0;  // cannot arise from counts; keep the output defined
  if (std::isinf(value)) value = std::copysign(1e308, value);
  const Rounded rounded = roundAwayFromZero(std::fabs(value), field.decimals);
  const bool negative = std::signbit(value) && !rounded.isZero;
  std::string integerPart = (negative ? "-" : "") + rounded.integerDigits;
  std::string number = integerPart;
  if (field.hasPoint) number += "." + rounded.fractionDigits;
  if (static_cast<int>(integerPart.size()) > field.integerPlaces) return "%" + number;
  const std::size_t width = field.end - field.begin;
  return std::string(width - number.size(), ' ') + number;
}

}  // namespace

std::string formatMask(std::string_view mask, double value) {
  const Field field = findField(mask);
  if (field.begin == field.end) return std::string(mask);
  std::string out(mask.substr(0, field.begin));
  out += formatNumber(field, value);
  out += mask.substr(field.end);
  return out;
}

}  // namespace tallyx
