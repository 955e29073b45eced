#!/usr/bin/env bash
# A directory that takes no new file: the locks fall on the record and the log themselves,
# which any reader may open and lock. Another user holding read locks on every byte the
# programs lock there, as the process's own (POSIX) or of an open file description: each
# run waits its bound, then is refused with one line that names the holder as the system
# does (process, user, command; "another process" where it names none), never as a program
# of ours. A run of ours holding the lock there is named as that program. Needs root, to run
# the programs as two users (setpriv), and python3 for the reader.
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run the programs as other users"
command -v setpriv > /dev/null || skip "setpriv is not installed"
[ -x /usr/bin/python3 ] || skip "python3 is missing, to take the other user's locks"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
reader=12345
as() { local uid=$1 gid=$2; shift 2; setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }

other_users_fixture
# The board's files are the board user's; the directory is root's, and takes no new file.
mkdir board && cd board
install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
install -m 644 -o "$user" -g "$group" ../original.dat Tallyx.dat
run() {  # run PROGRAM: as the board's user; status, seconds taken and standard error
  local started=$SECONDS
  case $1 in
    TALLYX) timeout 30 setpriv --reuid="$user" --regid="$group" --clear-groups \
              ../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | timeout 30 setpriv --reuid="$user" --regid="$group" \
                --clear-groups ../bin-TLYX-SET > /dev/null 2> ../errors.out ;;
  esac
  status=$?
  took=$((SECONDS - started))
}
run TALLYX
# The one line of a directory that takes no new file: no history there.
no_history="TALLYX: no history kept: this directory takes no new file, so Tallyx.hst could not be kept exactly once"
check_eq "no reader: TALLYX counts" "0|$no_history" "$status|$(cat ../errors.out)"
check_eq "no reader: no lock file made" "ACTIVITY.LOG Tallyx.dat" "$(ls | tr '\n' ' ' | sed 's/ $//')"
cp Tallyx.dat ../counted.dat

cat > ../reader.py << 'PYTHON'
import fcntl, os, struct, sys
kind, names = sys.argv[1], sys.argv[2:]
command = fcntl.F_SETLK if kind == "posix" else fcntl.F_OFD_SETLK
held = []
for name in names:
    fd = os.open(name, os.O_RDONLY)
    for start in [0, 1, 2, 3, 1 << 62, (1 << 62) + 1]:
        fcntl.fcntl(fd, command, struct.pack("hhqqi", fcntl.F_RDLCK, 0, start, 1, 0))
        held.append("%s:%d" % (name, start))
print(os.getpid(), flush=True)
while not os.path.exists("../done"):
    os.read(os.open("../wake", os.O_RDONLY), 1)  # waits until the script says it is done
PYTHON
mkfifo ../wake && chmod 666 ../wake
# hold KIND FILE...: the reader holds its locks; its process id in $holder
hold() {
  rm -f ../done ../reader.out
  as "$reader" "$reader" /usr/bin/python3 ../reader.py "$@" > ../reader.out 2>&1 &
  reader_job=$!
  for _ in $(seq 50); do [ -s ../reader.out ] && break; sleep 0.1; done
  holder=$(cat ../reader.out)
}
release() { touch ../done; echo > ../wake; wait "$reader_job" 2> /dev/null; }

cases=("posix|ACTIVITY.LOG Tallyx.dat|TALLYX|ACTIVITY.LOG is locked by PROCESS"
       "posix|ACTIVITY.LOG Tallyx.dat|TLYX-SET|Tallyx.dat is in use by PROCESS"
       "posix|Tallyx.dat|TALLYX|Tallyx.dat is in use by PROCESS"
       "ofd|ACTIVITY.LOG Tallyx.dat|TALLYX|ACTIVITY.LOG is locked by another process"
       "ofd|ACTIVITY.LOG Tallyx.dat|TLYX-SET|Tallyx.dat is in use by another process")
for case in "${cases[@]}"; do
  IFS='|' read -r kind files program expected <<< "$case"
  hold "$kind" $files
  what="$program beside the reader's $kind locks on $files"
  run "$program"
  named="process $holder (user $reader, command python3)"
  check_eq "$what: refused" 5 "$status"
  check_eq "$what: the report" "$program: ${expected/PROCESS/$named}; nothing was written" "$(cat ../errors.out)"
  [ "$took" -ge 2 ] && [ "$took" -le 10 ] || fail "$what: took $took seconds, not its bound of 3"
  release
  check_eq "$what: the record" "" "$(cmp Tallyx.dat ../counted.dat 2>&1)"
done

# A run of ours holding the record there is named as the program it is.
{ sleep 6; printf '\033\033[21~'; } | setpriv --reuid="$user" --regid="$group" --clear-groups \
  ../bin-TLYX-SET > /dev/null 2> ../setup.err &
setup_job=$!
# Its own process (setpriv becomes it), not the newest of the name: other tests run one too.
setup=$setup_job
for _ in $(seq 50); do [[ "$(readlink "/proc/$setup/exe")" == */bin-TLYX-SET ]] && break; sleep 0.1; done
sleep 0.5
run TALLYX
check_eq "TALLYX beside TLYX-SET: the report" \
  "5|TALLYX: Tallyx.dat is in use by TLYX-SET, held by process $setup; nothing was written" \
  "$status|$(cat ../errors.out)"
wait "$setup_job"
run TALLYX
check_eq "once TLYX-SET has ended: TALLYX counts" "0|$no_history" "$status|$(cat ../errors.out)"
cd ..

finish
