#!/usr/bin/env bash
# The programs' own files beside the record are neither a log nor a bulletin, and none of
# them can keep a run waiting: a FIFO under an own name is refused within a second, with one
# line; an own file named as the log or the bulletin (by its name beside the record, in
# other capitals, through a link) is refused, and nothing is written.
source "$E2E_LIB"

need timeout
stamped_record original.dat
printf '18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' > original.log
listing() { find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }
run() {  # run PROGRAM [ARGUMENT]: its status in $status, standard error in errors.out
  case $1 in
    TALLYX) timeout 5 "$TALLYX" --no-pause "$2" > /dev/null 2> errors.out ;;
    TLYX-RPT) timeout 5 "$TLYX_RPT" "$2" > /dev/null 2> errors.out ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | timeout 5 "$TLYX_SET" > /dev/null 2> errors.out ;;
  esac
  status=$?
}

# A FIFO under each own name: refused by each program that opens it, at once; a program
# that has no use for the name runs as ever.
for name in Tallyx.dat Tallyx.jnl Tallyx.lck Tallylog.lck Tallyx.pos Tallyx.hst; do
  for program in TALLYX TLYX-RPT TLYX-SET; do
    what="$program beside a FIFO named $name"
    mkdir work && cd work
    [ "$name" = Tallyx.dat ] || cp ../original.dat Tallyx.dat
    cp ../original.log ACTIVITY.LOG
    mkfifo "$name"
    argument=ACTIVITY.LOG; [ "$program" = TLYX-RPT ] && argument=B/BULL3.TXT
    start=$(date +%s%N)
    run "$program" "$argument"
    elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
    case $program/$name in
      TLYX-RPT/Tallyx.jnl | TLYX-RPT/Tallyx.lck | TLYX-RPT/Tallylog.lck | TLYX-SET/Tallylog.lck | \
      TLYX-RPT/Tallyx.pos | TLYX-SET/Tallyx.pos | TLYX-RPT/Tallyx.hst | TLYX-SET/Tallyx.hst)
        check_eq "$what: exit status" 0 "$status" ;;
      TALLYX/Tallyx.hst)  # the count goes on without its history, said in one line
        [ "$elapsed" -lt 1000 ] || fail "$what: took ${elapsed} ms"
        check_eq "$what: exit status" 0 "$status"
        check_eq "$what: what is said" "TALLYX: no history kept this run: $name is not a regular file (a pipe, a device or a directory)" "$(cat errors.out)"
        cmp -s Tallyx.dat ../original.dat && fail "$what: nothing counted" ;;
      *)
        [ "$elapsed" -lt 1000 ] || fail "$what: took ${elapsed} ms"
        check_eq "$what: exit status" 5 "$status"
        check_eq "$what: the refusal" \
          "$program: $name is not a regular file (a pipe, a device or a directory)" "$(cat errors.out)"
        [ "$name" = Tallyx.dat ] || check_eq "$what: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
        check_eq "$what: the log" "" "$(cmp ACTIVITY.LOG ../original.log 2>&1)" ;;
    esac
    [ -p "$name" ] || fail "$what: the FIFO is gone"
    cd .. && rm -rf work
  done
done

# Own files as the log of TALLYX: by name (also one that does not exist yet), in other
# capitals, beside the record by another path, through a link; a temporary file by the form
# of its name.
logs=("Tallyx.jnl|Tallyx.jnl|the journal of a run of TALLYX Tallyx.jnl"
      "TALLYX.JNL|(none)|the journal of a run of TALLYX Tallyx.jnl"
      "tallyx.lck|Tallyx.lck|the lock file of the statistics file Tallyx.lck"
      "TALLYLOG.LCK|Tallylog.lck|the lock file of the logs being counted Tallylog.lck"
      "Tallyx.pos|Tallyx.pos|the resume point of TALLYX Tallyx.pos"
      "Tallyx.hst|Tallyx.hst|the history of the counts Tallyx.hst"
      "TALLYX.HST.DAMAGED.2|Tallyx.hst.damaged.2|a damaged history kept aside Tallyx.hst.damaged"
      "sub/../Tallyx.lck|Tallyx.lck|the lock file of the statistics file Tallyx.lck"
      "lock.log|Tallyx.lck|the lock file of the statistics file Tallyx.lck"
      "Tallyx.dat.bbs.4242.new|Tallyx.dat.bbs.4242.new|a temporary file of a replacement")
for case in "${logs[@]}"; do
  IFS='|' read -r log own role <<< "$case"
  what="TALLYX $log"
  mkdir work && cd work && mkdir sub
  cp ../original.dat Tallyx.dat
  [ "$own" = "(none)" ] || printf 'held\r\n' > "$own"
  [ "$log" = lock.log ] && ln -s Tallyx.lck lock.log
  : > errors.out; before=$(listing)
  run TALLYX "$log"
  check_eq "$what: exit status" 5 "$status"
  check_eq "$what: the refusal" "TALLYX: $log is $role, not an activity log; nothing was written" "$(cat errors.out)"
  [ "$own" = "(none)" ] || check_eq "$what: the file" "held" "$(tr -d '\r' < "$own")"
  check_eq "$what: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
  check_eq "$what: no other file" "$before" "$(listing)"
  cd .. && rm -rf work
done

# Own files as the bulletin: refused before anything is written, the report naming the file.
bulletins=("B/TALLYX.LCK|Tallyx.lck|Tallyx.lck|the lock file of the statistics file"
           "A/Tallyx.jnl|Tallyx.jnl|Tallyx.jnl|the journal of a run of TALLYX"
           "A/TALLYX.JNL|(none)|TALLYX.JNL|the journal of a run of TALLYX"
           "B/TALLYLOG.LCK|Tallylog.lck|Tallylog.lck|the lock file of the logs being counted"
           "B/TALLYX.POS|Tallyx.pos|Tallyx.pos|the resume point of TALLYX"
           "A/TALLYX.HST|Tallyx.hst|Tallyx.hst|the history of the counts"
           "B/BULL3.TXT.BBS.77.NEW|BULL3.TXT.bbs.77.new|BULL3.TXT.bbs.77.new|a temporary file of a replacement")
for case in "${bulletins[@]}"; do
  IFS='|' read -r command own found role <<< "$case"
  what="TLYX-RPT $command"
  mkdir work && cd work
  cp ../original.dat Tallyx.dat
  [ "$own" = "(none)" ] || printf 'held\r\n' > "$own"
  : > errors.out; before=$(listing)
  run TLYX-RPT "$command"
  check_eq "$what: exit status" 2 "$status"
  check_eq "$what: the report" "TLYX-RPT: cannot write $found: it is $role" "$(cat errors.out)"
  [ "$own" = "(none)" ] || check_eq "$what: the file" "held" "$(tr -d '\r' < "$own")"
  check_eq "$what: no other file" "$before" "$(listing)"
  cd .. && rm -rf work
done

finish
