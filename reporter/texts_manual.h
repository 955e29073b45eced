#pragma once
// The manual's list of the texts the reporter looks for, made from the classification
// tables themselves when the manual page is built, so that page and tables cannot differ.

#include <string>

namespace tallyx::reporter {

// The section in roff (man macros), from ".SH" on.
std::string logTextsSection();

}  // namespace tallyx::reporter
