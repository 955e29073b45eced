# scripts/test-windows says what it will install, and that it adds the i386 architecture,
# before it changes anything: run with stand-ins for dpkg, dpkg-query and apt-get that note
# each call, on a system that lacks every package.
source "$E2E_LIB"

mkdir bin
calls="$scratch/calls.txt"
stub() {  # stub NAME BODY
  printf '#!/bin/sh\n%s\n' "$2" > "bin/$1"
  chmod +x "bin/$1"
}
stub id 'echo 0'
stub dpkg-query 'exit 1'
stub dpkg 'case "$1" in --print-foreign-architectures) ;; *) echo "CHANGE dpkg $*" >> "'"$calls"'"; echo "CHANGE dpkg $*" >&2 ;; esac'
stub apt-get 'case "$*" in *-s*) echo "90 upgraded, 40 newly installed, 0 to remove and 0 not upgraded." ;; *) echo "CHANGE apt-get $*" >> "'"$calls"'"; echo "CHANGE apt-get $*" >&2; case "$*" in *install*) exit 1 ;; esac ;; esac'
PATH="$scratch/bin:$PATH" bash "$SOURCE_DIR/scripts/test-windows" > out.txt 2> err.txt
check_eq "exit status once the stand-in apt-get fails" 1 $?
first_change=$(grep -n '^CHANGE' err.txt | head -1 | cut -d: -f1)
said=$(grep -n '^test-windows: about to install wine wine64 wine32:i386' err.txt | head -1 | cut -d: -f1)
arch=$(grep -n '^test-windows: adding the i386 architecture' err.txt | head -1 | cut -d: -f1)
[ -n "$said" ] || fail "it does not say what it will install: $(cat err.txt)"
[ -n "$arch" ] || fail "it does not say that it adds the i386 architecture: $(cat err.txt)"
[ -n "$first_change" ] && [ -n "$said" ] && [ "$said" -lt "$first_change" ] || fail "it changed the system before saying so: $(cat err.txt)"
[ -n "$arch" ] && [ "$arch" -lt "$first_change" ] || fail "it added the architecture before saying so"
grep -q '^test-windows: apt-get will do this: 90 upgraded, 40 newly installed' err.txt || fail "it does not say what apt-get will do: $(cat err.txt)"

finish
