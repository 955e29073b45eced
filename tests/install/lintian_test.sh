# Debian's own check of the package that CPack makes from this build: no error and no
# warning (informational notes are allowed).
source "$E2E_LIB"
need cpack lintian

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/package" > cpack.out 2>&1 \
  || { cat cpack.out >&2; fail "cpack failed"; finish; }
deb=$(echo "$scratch"/package/tallyx_*.deb)
[ -f "$deb" ] || { fail "no package: $(ls "$scratch/package")"; finish; }
lintian "$deb" > lintian.out 2>&1
echo "lintian: $(lintian --version)"
cat lintian.out
check_eq "lintian's errors and warnings" "" "$(grep -E '^[EW]: ' lintian.out)"
finish
