// Writes the manual's section of the log texts, made from the classification tables, to the
// file given; the build puts it into TALLYX.1.

#include <cstdio>

#include "reporter/texts_manual.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tallyx_texts_manual SECTION.roff\n", stderr);
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  const std::string section = tallyx::reporter::logTextsSection();
  const bool written = std::fwrite(section.data(), 1, section.size(), out) == section.size();
  return std::fclose(out) == 0 && written ? 0 : 2;
}
