#!/usr/bin/env bash
# The journal of a run stopped between its marker and its save, as the sysop's machine may
# leave it: emptied by the disk, or beside a log that was rotated before the next night. The
# stopped run's stretch is counted once or the run is refused with nothing written; never is
# the journal dropped and the stretch lost.
source "$E2E_LIB"

command -v strace > /dev/null || skip "strace is not installed"
strace -f -o /dev/null true 2> /dev/null || skip "strace cannot trace processes here"
no_leak_check_under_strace

total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
logons() {  # logons FIRST COUNT
  for n in $(seq "$1" $(($1 + $2 - 1))); do
    printf '21:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
  done
}
marked() { tr '\r' '\n' < "$1" | grep -c '^+++++ Tallyx Finish Event'; }

# Runs TALLYX on $1 and kills it once its marker is in the log: every flush from the third
# on (the log's, behind the journal's two) is held for seconds, so the record is not saved.
stop_after_marker() {  # stop_after_marker LOG
  local before
  before=$(marked "$1")
  rm -f tallyx.pid
  timeout 60 strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=5000000:when=3+ \
    sh -c 'echo $$ > tallyx.pid; exec "$0" --no-pause "$1"' "$TALLYX" "$1" > /dev/null 2>&1 &
  local traced=$!
  for _ in $(seq 1000); do [ "$(marked "$1")" -gt "$before" ] && break; sleep 0.01; done
  kill -KILL "$(cat tallyx.pid)"
  wait "$traced" 2> /dev/null
  [ "$(marked "$1")" -gt "$before" ] || fail "the stopped run did not mark $1"
  [ -s Tallyx.jnl ] || fail "the stopped run left no journal"
}

stamped_record Tallyx.dat

# An emptied journal is damaged: refused by both programs, nothing written.
logons 1 10 > ACTIVITY.LOG
"$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2>&1  # a record and a marked log to start from
logons 11 20 >> ACTIVITY.LOG
stop_after_marker ACTIVITY.LOG
check_eq "stopped before its save: the record" 10 "$(total_logons)"
: > Tallyx.jnl
cp ACTIVITY.LOG log.before && cp Tallyx.dat record.before
"$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out
check_eq "an empty journal: status" 5 $?
check_eq "an empty journal: the one line" \
  "TALLYX: Tallyx.jnl is damaged: it is empty; the stretch it covers may be counted twice; remove it to go on" \
  "$(tail -n 1 errors.out)"
cmp -s ACTIVITY.LOG log.before || fail "the refused run wrote the log"
cmp -s Tallyx.dat record.before || fail "the refused run wrote the record"
printf '\033\033[21~' | "$TLYX_SET" > /dev/null 2> setup.err
check_eq "TLYX-SET beside an empty journal: status" 5 $?
check_eq "TLYX-SET says the same" \
  "TLYX-SET: Tallyx.jnl is damaged: it is empty; the stretch it covers may be counted twice; remove it to go on" \
  "$(tail -n 1 setup.err)"
cmp -s Tallyx.dat record.before || fail "the refused TLYX-SET wrote the record"

# Rotated before the next night: renamed away, or copied and cut. The stopped run is finished
# in the rotated log, found by its bytes, which is marked; then the new log is counted: every
# log-on once. Where the stretch is nowhere beside the log, the run is refused.
lost="TALLYX: a run of TALLYX on ACTIVITY.LOG was stopped before its counts were saved, and \
neither that log nor a rotated one beside it (ACTIVITY.LOG.1, -YYYYMMDD, .old, ...) holds what \
it counted; put that log back beside it under a rotated name and run TALLYX again, or remove \
Tallyx.jnl to go on without that run's lines; nothing was written"
for rotation in rename copytruncate lost; do
  rm -rf "$rotation" && mkdir "$rotation" && cd "$rotation"
  stamped_record Tallyx.dat
  logons 1 10 > ACTIVITY.LOG
  "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2>&1
  logons 11 20 >> ACTIVITY.LOG
  stop_after_marker ACTIVITY.LOG
  logons 31 3 >> ACTIVITY.LOG  # the board goes on behind the stopped run's marker
  case $rotation in
    rename) mv ACTIVITY.LOG ACTIVITY.LOG-20261222 && logons 34 5 > ACTIVITY.LOG ;;
    copytruncate) cp ACTIVITY.LOG ACTIVITY.LOG.1 && logons 34 5 > ACTIVITY.LOG ;;
    lost) logons 34 5 > ACTIVITY.LOG ;;
  esac
  cp ACTIVITY.LOG log.before && cp Tallyx.dat record.before
  "$TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> errors.out
  status=$?
  if [ "$rotation" = lost ]; then
    check_eq "$rotation: status" 5 "$status"
    check_eq "$rotation: the one line" "$lost" "$(tail -n 1 errors.out)"
    cmp -s ACTIVITY.LOG log.before || fail "$rotation: the refused run wrote the log"
    cmp -s Tallyx.dat record.before || fail "$rotation: the refused run wrote the record"
    [ -s Tallyx.jnl ] || fail "$rotation: the journal is gone"
  else
    check_eq "$rotation: status" 0 "$status"
    check_eq "$rotation: every log-on once, the rotated log's and the new log's" 38 "$(total_logons)"
    [ -e Tallyx.jnl ] && fail "$rotation: a journal is left"
    rotated=$(ls ACTIVITY.LOG?* | grep -v before)
    check_eq "$rotation: the rotated log marked behind the board's last lines" 3 "$(marked "$rotated")"
    tail -c 77 "$rotated" | tr -d '=\r\n' | grep -q . && fail "$rotation: the rotated log does not end marked"
    # Counted again, the rotated log adds nothing.
    "$TALLYX" --no-pause "$rotated" > /dev/null 2>&1
    check_eq "$rotation: the rotated log counted again" 38 "$(total_logons)"
  fi
  cd ..
done

finish
