#pragma once
// The names of a parameterised test's cases, as GoogleTest and CTest show them: what each
// case is about, the same in every build. Without a name a case is shown by its number, or
// by its value printed as bytes that hold pointers and so differ from build to build.

#include <cstdio>
#include <string>
#include <string_view>

namespace tallyx::testkit {

// `description` as a name of letters, digits and '_': a letter or a digit stays, a control
// character or a byte above ASCII is written as its code ("x84"), anything else is '_';
// an empty description is "empty". "ends on a log-on" gives "ends_on_a_log_on".
inline std::string caseName(std::string_view description) {
  std::string name;
  for (const char c : description) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
      name += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char code[4];
      std::snprintf(code, sizeof code, "x%02X", byte);
      name += code;
    } else {
      name += '_';
    }
  }
  return name.empty() ? "empty" : name;
}

}  // namespace tallyx::testkit
