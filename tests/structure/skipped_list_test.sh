# scripts/test ends with the skipped tests and each one's reason: scripts/skipped-tests on
# the results of a small CTest project with a skipping script, a skipping GoogleTest-like
# test, a passing and a failing one.
source "$E2E_LIB"
need cmake ctest

mkdir project && cd project
printf '#!/bin/sh\necho "checking the tools"\necho "SKIP: tmux is missing"\nexit 77\n' > script.sh
printf '#!/bin/sh\nprintf "%%s\\n" "[ RUN      ] A.B" "x.cpp:3: Skipped" "no <wine> & no 32-bit prefix" "" "[  SKIPPED ] A.B (0 ms)"\n' > gtest.sh
printf '#!/bin/sh\necho "done"\nexit 77\n' > quiet.sh
chmod +x script.sh gtest.sh quiet.sh
cat > CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
add_test(NAME e2e.script_test COMMAND ${CMAKE_SOURCE_DIR}/script.sh)
add_test(NAME unit.A.B COMMAND ${CMAKE_SOURCE_DIR}/gtest.sh)
add_test(NAME e2e.quiet_test COMMAND ${CMAKE_SOURCE_DIR}/quiet.sh)
add_test(NAME ok COMMAND true)
set_tests_properties(e2e.script_test e2e.quiet_test PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(unit.A.B PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
CMAKE
cmake -S . -B build > /dev/null 2>&1 || fail "the project does not configure"
ctest --test-dir build --output-junit "$PWD/results.xml" > /dev/null 2>&1
check_eq "the list of the skipped tests" "
3 test(s) skipped, each with its reason:
  e2e.quiet_test: done
  e2e.script_test: tmux is missing
  unit.A.B: no <wine> & no 32-bit prefix" "$("$SOURCE_DIR/scripts/skipped-tests" results.xml | sed '3,$!b' | { read -r a; read -r b; printf '%s\n%s\n' "$a" "$b"; sort; })"
check_eq "nothing when none was skipped" "" "$("$SOURCE_DIR/scripts/skipped-tests" no-such-results.xml)"
grep -q 'skipped-tests' "$SOURCE_DIR/scripts/test" || fail "scripts/test does not list the skipped tests"

finish
