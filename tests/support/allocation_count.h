#pragma once
// How many times the program's operator new has been called: this test program replaces the
// global operator new with one that counts, so that a test can tell that a loop allocates
// nothing.

#include <cstddef>

namespace tallyx {

// Whether this build counts them (not under ThreadSanitizer, whose operator new stays).
bool allocationsCounted();
// Every operator new of every thread since the program started.
std::size_t allocationsSoFar();

}  // namespace tallyx
