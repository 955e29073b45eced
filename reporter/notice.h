#pragma once
// A line the run has to say besides its screen (on standard error, once the screen is done).

#include <functional>
#include <string>

namespace tallyx::reporter {

using Notice = std::function<void(const std::string&)>;

}  // namespace tallyx::reporter
