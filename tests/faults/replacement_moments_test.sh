#!/usr/bin/env bash
# The moments at which a file is put in its place, made certain by failing the system call
# itself in the real programs (strace fault injection): the new contents' flush to the disk
# (the disk fills up, or SIGTERM or SIGINT arrives just then) and the rename (the disk
# refuses it). Every way the run ends with its report or by its signal, the record and the
# bulletin keep their old contents whole, no temporary file stays beside them, and a log
# marked as counted has the journal beside the record that makes the next run count it again.
source "$E2E_LIB"

need strace
strace -o /dev/null true 2> /dev/null || skip "strace cannot trace here (ptrace is not permitted)"

stamped_record original.dat
printf 'kept behind the record' >> original.dat
printf '18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' > original.log
printf 'last night\r\n' > original.scr
separator=$(printf '=%.0s' $(seq 73))
listing() { find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }

# The first fsync of each run is the one of the new contents; only the replacement renames
# (in the directory it holds open: renameat).
# A signal leaves no report, only the status a shell gives a program that it ended.
moments=("fsync:error=ENOSPC:when=1|flush|error 28 (No space left on device)"
         "rename,renameat,renameat2:error=EXDEV|replace|error 18 (Invalid cross-device link)"
         "fsync:signal=TERM:when=1|143|"
         "fsync:signal=INT:when=1|130|")
inject() {  # inject moment program arguments...
  local how=$1; shift
  # A program built with AddressSanitizer cannot look for leaks while it is traced.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" strace -f -o /dev/null -e trace="${how%%:*}" -e inject="$how" "$@"
}

for moment in "${moments[@]}"; do
  IFS='|' read -r how operation code <<< "$moment"
  for program in TALLYX TLYX-SET TLYX-RPT; do
    what="$program, ${how%%:*} failing"
    [ -z "$code" ] && what="$program, signal $operation at the ${how%%:*}"
    mkdir work && cd work
    cp ../original.dat Tallyx.dat; cp ../original.log ACTIVITY.LOG; cp ../original.scr BULL3.SCR
    case $program in
      # TALLYX flushes its journal (the file, then its directory) and its marker before the
      # record, and renames the journal into place before the record.
      TALLYX) tallyx_how=${how/fsync:*when=1/${how%when=1}when=4}
              [ "$how" = "${how#rename}" ] || tallyx_how="$how:when=2"
              inject "$tallyx_how" "$TALLYX" ACTIVITY.LOG > /dev/null 2> errors.out
              status=$?; file="Tallyx.dat (the next run counts this stretch again from the record before this run)" ;;
      TLYX-SET) printf 'Piped board\r\033\033[21~' | inject "$how" "$TLYX_SET" > /dev/null 2> errors.out
                status=$?; file=Tallyx.dat ;;
      TLYX-RPT) inject "$how" "$TLYX_RPT" A/BULL3.SCR > /dev/null 2> errors.out; status=$?
                file=BULL3.SCR ;;
    esac
    if [ -n "$code" ]; then
      check_eq "$what: exit status" 2 "$status"
      check_eq "$what: the report" "$program: cannot $operation $file: $code" "$(cat errors.out)"
    else
      check_eq "$what: exit status" "$operation" "$status"
    fi
    check_eq "$what: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
    check_eq "$what: the bulletin" "" "$(cmp BULL3.SCR ../original.scr 2>&1)"
    if [ "$program" = TALLYX ]; then
      check_eq "$what: the log holds its separator first" "" \
        "$(cmp -n $(( $(stat -c %s ../original.log) + 75 )) ACTIVITY.LOG <(cat ../original.log; printf '%s\r\n' "$separator") 2>&1)"
      tr '\r' '\n' < ACTIVITY.LOG | grep '^+++++ Tallyx Finish Event' > /dev/null || fail "$what: the log is not marked"
      [ -s Tallyx.jnl ] || fail "$what: no journal beside the marked log"
    else
      check_eq "$what: the log" "" "$(cmp ACTIVITY.LOG ../original.log 2>&1)"
    fi
    # Besides the lock files of TALLYX and TLYX-SET, only the journal of TALLYX, which its
    # next run finishes and removes.
    case $program in
      TALLYX) logs_lock="Tallylog.lck "; others="Tallyx.jnl Tallyx.lck " ;;
      TLYX-SET) logs_lock=""; others="Tallyx.lck " ;;
      TLYX-RPT) logs_lock=""; others="" ;;
    esac
    check_eq "$what: no other file" "ACTIVITY.LOG BULL3.SCR ${logs_lock}Tallyx.dat ${others}errors.out" "$(listing)"
    cd .. && rm -rf work
  done
done

finish
