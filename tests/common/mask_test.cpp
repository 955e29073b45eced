#include "common/mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "tests/support/case_names.h"

namespace tallyx {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

class MaskFormatting : public ::testing::TestWithParam<MaskCase> {};

// Each case is named by its mask, each '#' an N, and its value: "NNN_NN_99_996".
std::string maskName(const ::testing::TestParamInfo<MaskCase>& info) {
  std::string mask = info.param.mask;
  std::replace(mask.begin(), mask.end(), '#', 'N');
  std::ostringstream value;
  value << info.param.value;
  return testkit::caseName(mask + " " + value.str());
}

TEST_P(MaskFormatting, WritesTheNumberAsTheMaskSays) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(formatMask(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Examples, MaskFormatting,
    ::testing::Values(
        // The worked examples of the rule.
        MaskCase{"######", 1234, "  1234"}, MaskCase{"###.##", 0.5, "  0.50"},
        MaskCase{"#####", 0, "    0"}, MaskCase{"###.##", 99.996, "100.00"},
        MaskCase{"###.##", 999.996, "%1000.00"}, MaskCase{"######", 1000000, "%1000000"},
        MaskCase{"###.##", 0, "  0.00"}, MaskCase{"###.##", 100, "100.00"},
        MaskCase{"#####", 100000, "%100000"},
        // Literal text around the field is copied.
        MaskCase{"   ######", 7, "        7"}, MaskCase{"###.##% ", 12.5, " 12.50% "},
        MaskCase{"##### Days", 728265, "%728265 Days"}, MaskCase{"##### Days", 3, "    3 Days"},
        MaskCase{"Total: ", 5, "Total: "},
        // Masks the bulletin's reports use, as the reports quote them.
        MaskCase{"##### Days", 10, "   10 Days"}, MaskCase{"##### Days", 740308, "%740308 Days"},
        MaskCase{" ###.## ", 66.5, "  66.50 "}, MaskCase{"###.###", 1.6, "  1.600"},
        MaskCase{"##", 3, " 3"}, MaskCase{"##", 100, "%100"},
        MaskCase{"   ###.#", 6.25, "     6.3"}, MaskCase{"####.##", 0.05, "   0.05"},
        // Half away from zero, on the exact binary value.
        MaskCase{"#.##", 0.125, "0.13"}, MaskCase{"#", 0.5, "1"}, MaskCase{"#", 2.5, "3"},
        MaskCase{"#.##", 2.675, "2.67"},   // stored as 2.67499999...
        MaskCase{"#.##", 1.005, "1.00"},   // stored as 1.00499999...
        MaskCase{"###.#", 0.05, "  0.1"},  // stored as 0.05000000000000000277
        MaskCase{"###.##", static_cast<double>(100.0f * (1.0f / 3.0f)), " 33.33"},
        MaskCase{"##.##", 9.999, "10.00"}, MaskCase{"#.##", 9.999, "%10.00"},
        // Negative numbers: the sign takes a place; a value that rounds to zero has none.
        MaskCase{"#####", -5, "   -5"}, MaskCase{"####", -1234, "%-1234"},
        MaskCase{"#####", -1234, "-1234"}, MaskCase{"###.##", -0.004, "  0.00"},
        MaskCase{"###.##", -2.5, " -2.50"}, MaskCase{"#######", -2147483648.0, "%-2147483648"}),
    maskName);
// clang-format on

}  // namespace
}  // namespace tallyx
