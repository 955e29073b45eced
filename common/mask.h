#pragma once
// Numeric mask formatting: a number written through a mask such as "######", "###.##% "
// or "##### Days". The mask holds one field, a run of "#" with at most one "."; every
// other character is literal text copied around the formatted number.

#include <string>
#include <string_view>

namespace tallyx {

// The number rounded half away from zero (on its exact binary value) to the field's
// decimals and right-aligned in the field. An integer part that needs more places than the
// field has left of the point is written in full with a "%" in front; nothing is cut.
std::string formatMask(std::string_view mask, double value);

}  // namespace tallyx
