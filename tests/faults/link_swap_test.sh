#!/usr/bin/env bash
# A run as root in a shared directory with the sticky bit, where the log's owner swaps the
# log's name with a symbolic link of his, back and forth (renameat2 RENAME_EXCHANGE), while
# the run looks at the log and opens it: to a file only root may read and write, and to a
# name in a directory only root may write. The run may count or refuse; it never writes
# any file but the log, never makes one through the link. Each target is tried 100 times
# as fast as the runs go, and 100 times with every open of the log held back a moment
# (strace), which widens the window between the look and the open. TLYX-RPT meets the
# same with the bulletin's name. With
# fs.protected_symlinks set the kernel itself keeps root from such a link; it is cleared
# for this test and put back. Needs root, a second user (setpriv), python3 and strace.
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run TALLYX as root among another user's files"
command -v setpriv > /dev/null || skip "setpriv is not installed"
[ -x /usr/bin/python3 ] || skip "python3 is missing, to swap the names"
command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
no_leak_check_under_strace
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }

# One test at a time changes the kernel's setting, and it is put back however this ends.
exec 9> /tmp/tallyx-protected-symlinks.lock
flock -w 120 9 || skip "another test holds fs.protected_symlinks"
protected=$(sysctl -n fs.protected_symlinks 2> /dev/null) || skip "fs.protected_symlinks cannot be read"
if [ "$protected" != 0 ]; then
  sysctl -q -w fs.protected_symlinks=0 2> /dev/null ||
    skip "fs.protected_symlinks is $protected and cannot be cleared here"
  trap 'sysctl -q -w fs.protected_symlinks='"$protected"'; cleanup' EXIT
fi

other_users_fixture
cp "$E2E_DIR/../faults/name_swapper.py" swapper.py && chmod 755 swapper.py
head -c 54 /dev/urandom > original.secret
install -m 600 original.secret secret
mkdir -m 700 rootonly
mkdir -m 1777 shared && cd shared
cp ../original.dat Tallyx.dat
install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG

install -m 644 -o "$user" -g "$group" /dev/null BULL3.TXT
tries() {  # tries PROGRAM TARGET DELAY: 100 root runs against the swapper; counts the outcomes
  local program=$1 target=$2 delay=$3 try name=ACTIVITY.LOG
  local command=(../bin-TALLYX --no-pause ACTIVITY.LOG)
  if [ "$program" = TLYX-RPT ]; then name=BULL3.TXT command=(../bin-TLYX-RPT B/BULL3.TXT); fi
  rm -f swap ../stop-swapping
  as_user ln -s "$target" swap
  as_user /usr/bin/python3 ../swapper.py "$name" swap 120 > ../swapper.out 2>&1 &
  local swapper=$!
  for _ in $(seq 50); do grep -q swapping ../swapper.out 2> /dev/null && break; sleep 0.1; done
  grep -q swapping ../swapper.out || fail "the swapper did not start: $(cat ../swapper.out)"
  local ran=0 refused=0 other=0
  for try in $(seq 100); do
    if [ "$delay" = 0 ]; then
      "${command[@]}" > /dev/null 2> ../errors.out
    else
      strace -f -o /dev/null -P "$name" -e trace=openat -e inject=openat:delay_enter="$delay" \
        "${command[@]}" > /dev/null 2> ../errors.out
    fi
    case $? in 0) ran=$((ran + 1)) ;; 5) refused=$((refused + 1)) ;; *) other=$((other + 1)) ;; esac
    sed -i '/^strace: /d' ../errors.out
    [ "$(wc -l < ../errors.out)" -le 1 ] || fail "$program, $target, delay $delay, try $try: more than one line: $(cat ../errors.out)"
  done
  touch ../stop-swapping; wait "$swapper"
  echo "$program against a link to $target, each open of $name held ${delay}us: $ran ran, $refused refused, $other failed otherwise"
  check_eq "$program, a link to $target, held ${delay}us: root's file" "" "$(cmp ../secret ../original.secret 2>&1)"
  check_eq "$program, a link to $target, held ${delay}us: root's file's owner and mode" "600 0:0" "$(stat -c '%a %u:%g' ../secret)"
  check_eq "$program, a link to $target, held ${delay}us: nothing made in root's directory" "" "$(ls -A ../rootonly)"
  check_eq "$program, a link to $target, held ${delay}us: $name is a file of its owner's" "regular file $user" \
    "$(stat -c '%F %u' "$name")"
  check_eq "$program, a link to $target, held ${delay}us: the names in the directory" \
    "ACTIVITY.LOG BULL3.TXT Tallylog.lck Tallyx.dat Tallyx.hst Tallyx.lck Tallyx.pos swap" "$(ls | tr '\n' ' ' | sed 's/ $//')"
}

for target in "$scratch/secret" "$scratch/rootonly/made-by-root"; do
  tries TALLYX "$target" 0
  tries TALLYX "$target" 50000
done
tries TLYX-RPT "$scratch/secret" 0
tries TLYX-RPT "$scratch/secret" 50000

finish
