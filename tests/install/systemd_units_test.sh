#!/usr/bin/env bash
# The systemd units of a board in DOSBox as `cmake --install` puts them: systemd-analyze
# verify finds nothing to say of the path unit, the service and the timer of a board, and
# the service runs the tallyx-nightly of the prefix installed to, with each directory once
# on its PATH.
source "$E2E_LIB"
need systemd-analyze

prefix="$scratch/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" > install.out 2>&1 || { cat install.out >&2; fail "cmake --install failed"; finish; }
units="$prefix/lib/systemd/system"
for unit in path service timer; do
  [ -f "$units/tallyx-nightly@.$unit" ] || fail "lib/systemd/system/tallyx-nightly@.$unit is not installed"
done
[ -f "$prefix/share/doc/tallyx/examples/tallyx-board.conf" ] || fail "the example of a board's environment file is not installed"

# A board in /bbs/dos/wildcat: the instance is its directory, escaped.
verify() {  # verify DIRECTORY: what systemd-analyze says of the three units of the board there
  local unit status=0
  # One at a time: a unit named after one that loads it is not told of again.
  for unit in path service timer; do
    (cd / && systemd-analyze verify --man=no "$1/tallyx-nightly@bbs-dos-wildcat.$unit" 2>&1) || status=$?
  done
  echo "status $status"
}
check_eq "systemd-analyze verify on the installed units" "status 0" "$(verify "$units")"

# The same check sees a fault: a unit with a setting systemd does not know.
mkdir broken && cp "$units"/tallyx-nightly@.* broken/
sed -i 's/^Type=oneshot$/Type=oneshot\nRunAs=bbs/' broken/tallyx-nightly@.service
said=$(verify "$scratch/broken")
grep -q "Unknown key 'RunAs'" <<< "$said" || fail "systemd-analyze verify does not see an unknown setting: $said"

check_eq "the service runs the installed tallyx-nightly" \
  "  exec setpriv --reuid=\"\$\$TALLYX_USER\" --regid=\"\$\$(id -g -- \"\$\$TALLYX_USER\")\" --init-groups -- $prefix/bin/tallyx-nightly'" \
  "$(grep 'tallyx-nightly.$' "$units/tallyx-nightly@.service")"
check_eq "the path unit starts the service of its board" "" "$(grep '^Unit=' "$units/tallyx-nightly@.path")"

# The service's PATH: the prefix's bin first, then the usual directories, none twice, also
# where the prefix's bin is one of them (/usr, as the package installs).
mkdir staged
DESTDIR="$scratch/staged" cmake --install "$BUILD_DIR" --prefix /usr > staged.out 2>&1 || { cat staged.out >&2; fail "cmake --install --prefix /usr failed"; finish; }
staged="$scratch/staged/usr/lib/systemd/system"
cases=(
  "$units|$prefix/bin:/usr/local/bin:/usr/bin:/bin"
  "$staged|/usr/bin:/usr/local/bin:/bin"
)
for case in "${cases[@]}"; do
  IFS='|' read -r directory path <<< "$case"
  check_eq "the PATH of the service in $directory" "Environment=PATH=$path" \
    "$(grep '^Environment=PATH=' "$directory/tallyx-nightly@.service")"
done
check_eq "systemd-analyze verify on the units installed into /usr" "status 0" "$(verify "$staged")"
finish
