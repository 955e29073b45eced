// Any number through any mask: the first eight bytes are the number's bit pattern (NaN,
// infinities and subnormals included), the rest is the mask.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/mask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const std::string_view mask(reinterpret_cast<const char*>(data) + sizeof value, size - sizeof value);
  const std::string text = tallyx::formatMask(mask, value);
  // Nothing is cut: the result is never narrower than its mask.
  if (text.size() < mask.size()) std::abort();
  return 0;
}
