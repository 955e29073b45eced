# The Debian package that CPack makes from this build: its control fields, its files, and
# the programs in it run from the unpacked tree. In a cross build (ARM) it is the target's
# package (DEB_ARCHITECTURE), its dependencies named as the target's system names them, and
# its programs run under the emulator (TARGET_EMULATOR).
source "$E2E_LIB"
need cpack dpkg-deb file

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/package" > cpack.out 2>&1 \
  || { cat cpack.out >&2; fail "cpack failed"; finish; }
architecture=${DEB_ARCHITECTURE:-$(dpkg --print-architecture)}
emulator=(${TARGET_EMULATOR:-})
deb="$scratch/package/tallyx_1.0_$architecture.deb"
[ -f "$deb" ] || { fail "no package $deb: $(ls "$scratch/package")"; finish; }

check_eq "package name" tallyx "$(dpkg-deb -f "$deb" Package)"
check_eq "version" 1.0 "$(dpkg-deb -f "$deb" Version)"
check_eq "architecture" "$architecture" "$(dpkg-deb -f "$deb" Architecture)"
check_eq "section" utils "$(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
  [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
# Neither an architecture ("libc6:arm64") nor a cross package of the build machine
# ("libgcc-s1-arm64-cross"): the target's system has only its own packages.
[[ "$depends" != *:* && "$depends" != *-cross* ]] || fail "Depends names the build machine's packages: $depends"
dpkg-deb -f "$deb" Description | grep "Wildcat! BBS activity log" > /dev/null || fail "no description"

check_eq "the files of the package" \
  "./usr/bin/TALLYX ./usr/bin/TLYX-RPT ./usr/bin/TLYX-SET ./usr/bin/tallyx-nightly ./usr/lib/systemd/system/tallyx-nightly@.path ./usr/lib/systemd/system/tallyx-nightly@.service ./usr/lib/systemd/system/tallyx-nightly@.timer ./usr/share/doc/tallyx/changelog.gz ./usr/share/doc/tallyx/copyright ./usr/share/doc/tallyx/examples/tallyx-board.conf ./usr/share/man/man1/TALLYX.1.gz ./usr/share/man/man1/TLYX-RPT.1.gz ./usr/share/man/man1/TLYX-SET.1.gz ./usr/share/man/man1/tallyx-nightly.1.gz ./usr/share/tallyx/dosbox/TLYX-EVT.BAT ./usr/share/tallyx/dosbox/TLYXWAIT.ASM ./usr/share/tallyx/dosbox/TLYXWAIT.COM" \
  "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $6 ~ /\/bin\// && $1 != "-rwxr-xr-x" { print }' > modes.txt
check_eq "programs and the script are executable" "" "$(cat modes.txt)"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $2 != "root/root" { print }' > owners.txt
check_eq "every file belongs to root" "" "$(cat owners.txt)"

dpkg-deb -x "$deb" root
check_eq "the packed service runs the packed tallyx-nightly" 1 \
  "$(grep -c -- '--init-groups -- /usr/bin/tallyx-nightly.$' root/usr/lib/systemd/system/tallyx-nightly@.service)"
machine=$(file -b "$BUILD_DIR/bin/TALLYX" | cut -d, -f2)  # the build's own, e.g. " ARM aarch64"
for program in TALLYX TLYX-RPT TLYX-SET; do
  file -b "root/usr/bin/$program" | grep ", stripped" > /dev/null || fail "$program is not stripped: $(file -b "root/usr/bin/$program")"
  check_eq "$program is built for" "$machine" "$(file -b "root/usr/bin/$program" | cut -d, -f2)"
done
# The board's side of the handshake, for the drive DOSBox mounts: the shipped bytes (the
# batch's CR LF, the program unstripped).
for file in TLYX-EVT.BAT TLYXWAIT.COM TLYXWAIT.ASM; do
  cmp -s "root/usr/share/tallyx/dosbox/$file" "$SOURCE_DIR/nightly/$file" || fail "the packed $file is not nightly/$file"
done
check_eq "the packed page is the built one" "$(cat "$BUILD_DIR/man/TALLYX.1")" "$(zcat root/usr/share/man/man1/TALLYX.1.gz)"
# The long description: apt shows a line that begins with more than the one blank of the
# format as preformatted, so none does.
dpkg-deb -f "$deb" Description | tail -n +2 > description.txt
check_eq "lines of the long description with more than one blank in front" "" "$(grep -E '^  ' description.txt)"
[ "$(wc -l < description.txt)" -ge 3 ] || fail "the long description is missing: $(cat description.txt)"
# The copyright file names the holder and carries the whole licence of LICENSE.
copyright=root/usr/share/doc/tallyx/copyright
check_eq "copyright holder" "Copyright: 2026 Tallyx Developers" "$(grep '^Copyright:' "$copyright")"
check_eq "the licence in the copyright file is LICENSE's" "$(cat "$SOURCE_DIR/LICENSE")" \
  "$(awk 'texts == 2 { print } /^License: Expat$/ { texts++ }' "$copyright" | sed 's/^ //; s/^\.$//')"
check_eq "the changelog's first line" "tallyx (1.0) unstable; urgency=medium" "$(zcat root/usr/share/doc/tallyx/changelog.gz | head -1)"
check_eq "the synopsis" "statistics bulletins from a Wildcat! BBS activity log" "$(dpkg-deb -f "$deb" Description | head -1)"
check_eq "body lines of the description longer than 80 columns" "" \
  "$(dpkg-deb -f "$deb" Description | sed 1d | awk 'length > 80')"

# The packed programs run: TALLYX counts the sample, TLYX-RPT writes a bulletin from it.
mkdir run && cd run
cp "$SAMPLE_DIR/ACTIVITY.LOG" .
fixed_clock "2026-12-22 21:05:00" "${emulator[@]}" ../root/usr/bin/TALLYX ACTIVITY.LOG > /dev/null
check_eq "exit status of the packed TALLYX" 0 $?
check_eq "the packed TALLYX counted 27 log-ons" "TotalLogons 27" "$("$RECORD_DUMP" | grep '^TotalLogons ')"
fixed_clock "2026-12-22 21:06:00" "${emulator[@]}" ../root/usr/bin/TLYX-RPT B/BULL3.TXT > /dev/null
check_eq "exit status of the packed TLYX-RPT" 0 $?
[ -s BULL3.TXT ] || fail "the packed TLYX-RPT wrote no bulletin"
cd ..

finish
