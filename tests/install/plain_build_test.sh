# What a sysop who only wants the programs types, on a machine without GoogleTest: a plain
# configure, build and install, in a tree of its own. GoogleTest is hidden from CMake here, so
# the test holds on a machine that has it.
source "$E2E_LIB"
need cmake

cmake -S "$SOURCE_DIR" -B plain -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > configure.out 2>&1
check_eq "exit status of the plain configure" 0 $?
grep -q "GoogleTest (with GoogleMock) not found: the tests are not built" configure.out ||
  fail "no message that the tests are left out: $(cat configure.out)"
cmake --build plain -j 2 > build.out 2>&1
check_eq "exit status of the plain build" 0 $?
[ -e plain/CTestTestfile.cmake ] && fail "the plain tree has tests though GoogleTest is missing"
cmake --install plain --prefix "$scratch/prefix" > install.out 2>&1
check_eq "exit status of the plain install" 0 $?
for program in TALLYX TLYX-RPT TLYX-SET; do
  [ -x "prefix/bin/$program" ] || fail "bin/$program is not installed"
done
check_eq "the installed TALLYX answers --version" "TALLYX (Tallyx) 1.0" "$(prefix/bin/TALLYX --version | head -1)"

# Asked for, the tests need GoogleTest: the configure says so and stops.
cmake -S "$SOURCE_DIR" -B insisted -DTALLYX_BUILD_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > insisted.out 2>&1
[ $? -ne 0 ] || fail "-DTALLYX_BUILD_TESTS=ON configured without GoogleTest"
grep -q "GTest" insisted.out || fail "no word of GoogleTest: $(tail -5 insisted.out)"

finish
