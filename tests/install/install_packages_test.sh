# scripts/install-packages, with apt-get, dpkg-query, id and sudo replaced by stubs that note
# how they were called: it installs only what is missing, as root directly, else through
# sudo where that needs no password, and otherwise says what it could not install and lets
# the tests run (they skip what they lack).
source "$E2E_LIB"

mkdir stubs
stub() {  # stub NAME BODY
  printf '#!/bin/sh\n%s\n' "$2" > "stubs/$1"
  chmod +x "stubs/$1"
}
stub dpkg-query 'for a; do :; done; case "$a" in have-*) echo "install ok installed";; *) exit 1;; esac'
stub apt-get 'echo "apt-get $*" >> "$CALLS"'
stub id 'echo "$FAKE_UID"'
stub sudo 'if [ "$1" = -n ] && [ "$2" = true ]; then exit "$SUDO_STATUS"; fi
[ "$1" = -n ] && shift
echo "sudo" >> "$CALLS"; exec "$@"'

run() {  # run UID SUDO_STATUS PACKAGE...: what was called, one call a line
  local uid=$1 sudo_status=$2; shift 2
  rm -f calls
  CALLS="$scratch/calls" FAKE_UID=$uid SUDO_STATUS=$sudo_status PATH="$scratch/stubs:$PATH" \
    bash "$SOURCE_DIR/scripts/install-packages" "$@" > out.txt 2> err.txt < /dev/null
  echo "status $?"
  [ -f calls ] && sed 's/ -o DPkg::Lock::Timeout=600//; s/ -qq//g' calls
}

check_eq "everything there: nothing called" "status 0" "$(run 0 0 have-tmux have-faketime)"
check_eq "as root: apt-get installs what is missing" "status 0
apt-get update
apt-get install -y --no-install-recommends tmux ansilove" "$(run 0 1 tmux have-cmake ansilove)"
check_eq "not root, sudo without a password: through sudo" "status 0
sudo
apt-get update
sudo
apt-get install -y --no-install-recommends chromium" "$(run 1000 0 chromium)"
check_eq "not root, no sudo: nothing called, and it succeeds" "status 0" "$(run 1000 1 chromium aha)"
check_eq "what it says then" "install-packages: cannot install (not root, no sudo): chromium aha" "$(cat err.txt)"

finish
