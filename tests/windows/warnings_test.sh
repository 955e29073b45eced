#!/usr/bin/env bash
# Both Windows builds are held to the warnings of the Linux build: scripts/build-windows
# makes them errors (GCC 12's false positives at -O3 are silenced at their lines, with the
# reason), so a Windows build that ended has none.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"

for arch in "${windows_architectures[@]}"; do
  build="$windows_build/$arch"
  check_eq "$arch: the build's setting" "TALLYX_WERROR:BOOL=ON" "$(grep '^TALLYX_WERROR:' "$build/CMakeCache.txt")"
  for target in reporter/CMakeFiles/tallyx_reporter.dir tests/creator/CMakeFiles/creator_tests.dir; do
    grep -q -- '-Werror' "$build/$target/flags.make" || fail "$arch: $target is compiled without -Werror"
  done
done
finish
