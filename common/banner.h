#pragma once
// The product word in large letters of CP437 single-line box characters, eight rows of 63
// characters, shown on every title screen and at the top of the bulletin.

#include <array>
#include <string>

namespace tallyx {

// Row by row, without the leading blanks each screen puts in front.
const std::array<std::string, 8>& titleBanner();

}  // namespace tallyx
