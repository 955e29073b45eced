# scripts/test-windows and scripts/test-arm end each run with its skipped tests and each
# one's reason, and scripts/test-arm skips a target whose emulator is missing, saying so:
# each run in a copy of the scripts, with stand-ins for the build tools, CTest (a run that
# skips one test) and, for test-arm, a PATH that has a cross compiler and qemu for armhf and
# only the cross compiler for aarch64.
source "$E2E_LIB"

mkdir -p root/scripts bin tools
for script in test-windows test-arm skipped-tests install-packages; do
  cp "$SOURCE_DIR/scripts/$script" root/scripts/
done
stub() {  # stub NAME BODY
  printf '#!/bin/sh\n%s\n' "$2" > "bin/$1"
  chmod +x "bin/$1"
}
printf '#!/bin/sh\n' > root/scripts/build-windows
chmod +x root/scripts/build-windows
stub dpkg-query 'echo "install ok installed"'
stub cmake 'while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done'
stub apt-get 'exit 0'
stub wineboot 'exit 0'
stub wineserver 'exit 0'
stub cpack 'while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2" && touch "$2/tallyx_1.0_armhf.deb"; shift; done'
# A run of one passing and one skipped test, as CTest's JUnit file has them.
stub ctest 'while [ $# -gt 0 ]; do [ "$1" = --output-junit ] && results=$2; shift; done
mkdir -p "${results%/*}"
cat > "$results" <<XML
<testsuite>
<testcase name="e2e.ok_test" status="run"><system-out>done</system-out></testcase>
<testcase name="e2e.tmux_test" status="notrun"><skipped/><system-out>SKIP: tmux is missing</system-out></testcase>
</testsuite>
XML
echo "100% tests passed, 0 tests failed out of 1"'
stub aarch64-linux-gnu-g++ 'exit 0'
stub arm-linux-gnueabihf-g++ 'exit 0'
stub qemu-arm 'exit 0'

skips_of() {  # the lines of the skipped tests' lists in FILE
  grep -E '^(  e2e\.|[0-9]+ test\(s\) skipped)' "$1"
}
PATH="$scratch/bin:$PATH" bash root/scripts/test-windows > windows.out 2>&1
check_eq "test-windows: status" 0 $?
check_eq "test-windows: the skipped tests of each of its three runs" \
  "$(printf '1 test(s) skipped, each with its reason:\n  e2e.tmux_test: tmux is missing\n%.0s' 1 2 3)" \
  "$(skips_of windows.out)"

# test-arm with no qemu-aarch64: only the tools it calls, in a PATH of their own.
for tool in bash sh dirname nproc cp ls awk cat grep id mkdir touch sed; do
  ln -s "$(command -v "$tool")" "tools/$tool"
done
PATH="$scratch/bin:$scratch/tools" bash root/scripts/test-arm > arm.out 2>&1
check_eq "test-arm: status" 0 $?
check_eq "test-arm: the target without its emulator" "SKIP: aarch64: no qemu-aarch64 to run its tests (package qemu-user)" \
  "$(grep '^SKIP: aarch64' arm.out)"
check_eq "test-arm: the skipped tests of the armhf run and of the ARM programs beside these" \
  "$(printf '1 test(s) skipped, each with its reason:\n  e2e.tmux_test: tmux is missing\n%.0s' 1 2)" "$(skips_of arm.out)"
grep -q '^Left out under the emulator, for the reasons in scripts/test-arm: e2e.catch_up_test' arm.out ||
  fail "test-arm does not say which tests it left out: $(cat arm.out)"
finish
