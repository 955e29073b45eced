#!/usr/bin/env bash
# The locks of the programs belong to those who may write the record. The lock files are
# made with the record's owner and group, for their owner always and for each other class
# that may write the record, whatever the umask; another user who may read the log and the directory cannot hold a
# lock against the sysop; in a group directory every member can run every program. Needs
# root, to make the files and to become other users (setpriv).
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run the programs as other users"
command -v setpriv > /dev/null || skip "setpriv is not installed"
[ -x /usr/bin/python3 ] || skip "python3 is missing, to take the other user's locks"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
as() { local uid=$1 gid=$2; shift 2; setpriv --reuid="$uid" --regid="$gid" --groups="$gid" "$@"; }

other_users_fixture
# runs PROGRAM as UID:GID in the current directory; status in $status, stderr in errors.out
run_as() {
  local uid=$1 gid=$2 program=$3
  case $program in
    TALLYX) as "$uid" "$gid" ../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out ;;
    TLYX-RPT) as "$uid" "$gid" ../bin-TLYX-RPT B/BULL3.TXT > /dev/null 2> ../errors.out ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | as "$uid" "$gid" ../bin-TLYX-SET > /dev/null 2> ../errors.out ;;
  esac
  status=$?
}

# The lock files' owner, group and permissions: those of the record's writers (its owner
# always), whatever the umask of the run that made them.
records=("644|600" "664|660" "666|666" "none|600")
for umask in 000 022 077; do
  for record in "${records[@]}"; do
    IFS='|' read -r mode expected <<< "$record"
    what="umask $umask, a record of $mode"
    mkdir work && chown "$user:$group" work && cd work
    install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
    if [ "$mode" != none ]; then install -m "$mode" -o "$user" -g "$group" ../original.dat Tallyx.dat; fi
    ( umask "$umask"; run_as "$user" "$group" TALLYX; exit "$status" )
    check_eq "$what: exit status" 0 $?
    check_eq "$what: the lock files" "$expected $user:$group Tallylog.lck|$expected $user:$group Tallyx.lck" \
      "$(stat -c '%a %u:%g %n' Tallylog.lck)|$(stat -c '%a %u:%g %n' Tallyx.lck)"
    cd .. && rm -rf work
  done
done

# Read locks taken by another user who may read the directory, the log and the record, on
# every byte the programs lock: the programs run all the same.
mkdir board && chown "$user:$group" board && cd board
install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
install -m 644 -o "$user" -g "$group" ../original.dat Tallyx.dat
run_as "$user" "$group" TALLYX
check_eq "the first run: exit status" 0 "$status"
cat > ../locker.py << 'PYTHON'
import fcntl, os, sys, time
held = []
for name in ["Tallyx.lck", "Tallylog.lck", "ACTIVITY.LOG", "Tallyx.dat"]:
    try:
        fd = os.open(name, os.O_RDONLY)
    except OSError:
        continue
    for start in [0, 1, 2, 3, 1 << 62]:
        try:
            fcntl.lockf(fd, fcntl.LOCK_SH | fcntl.LOCK_NB, 1, start)
            held.append("%s:%d" % (name, start))
        except OSError:
            pass
print(" ".join(held) or "none", flush=True)
for _ in range(300):  # until the script is done with the programs, 30 seconds at most
    if os.path.exists("../done"):
        break
    time.sleep(0.1)
PYTHON
as 12345 12345 /usr/bin/python3 ../locker.py > ../locks.out &
locker=$!
for _ in $(seq 50); do [ -s ../locks.out ] && break; sleep 0.1; done
for program in TALLYX TLYX-SET TLYX-RPT; do
  run_as "$user" "$group" "$program"
  check_eq "$program beside another user's read locks ($(cat ../locks.out)): exit status" 0 "$status"
  check_eq "$program beside another user's read locks: nothing on standard error" "" "$(cat ../errors.out)"
done
touch ../done; wait "$locker" 2> /dev/null
cd .. && rm -rf board

# A group directory: every member may write the record, and so may run every program,
# whoever ran first, with the umask of his own files (root's runs are refused there:
# tests/faults/root_run_test.sh).
members=(5001 5002 5003)
mkdir shared && chown 0:5000 shared && chmod 2775 shared && cd shared
install -m 664 -o 5001 -g 5000 ../original.dat Tallyx.dat
install -m 664 -o 5001 -g 5000 ../original.log ACTIVITY.LOG
install -m 664 -o 5001 -g 5000 /dev/null BULL3.TXT
for first in "${members[@]}"; do
  rm -f Tallyx.lck Tallylog.lck
  for member in "$first" "${members[@]}"; do
    for program in TALLYX TLYX-SET TLYX-RPT; do
      ( umask 022; run_as "$member" 5000 "$program"; exit "$status" )
      check_eq "member $member after $first, $program: exit status" 0 $?
      check_eq "member $member after $first, $program: nothing on standard error" "" "$(cat ../errors.out)"
    done
  done
done
cd ..

finish
