#!/usr/bin/env bash
# Files another user put under the programs' own names, in a shared directory with the
# sticky bit where a run as root goes on: none is believed, written or given another owner
# or mode. A journal or a lock file of theirs refuses the run (status 5, one line that names
# its owner); a resume point of theirs is passed over with one line, and the marker search
# finds where to count from; a hard link to a file of root's (made by root here, where the
# kernel forbids it to users) leaves that file's owner, mode and bytes as they were. Needs
# root and a second user (setpriv).
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run the programs as root among another user's files"
command -v setpriv > /dev/null || skip "setpriv is not installed"
[ -n "${OWN_FILE_FORGER:-}" ] || skip "the forger of the programs' files is not built"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
user_name=$(id -un nobody)
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }

other_users_fixture
install -m 755 "$OWN_FILE_FORGER" forger
# A log of 40 log-ons, each line 67 bytes: the 40th begins at 39 * 67 = 2613.
for n in $(seq 40); do
  printf '18:%02d CALLER %02d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 60)) "$n"
done > forty.log
check_eq "the log's lines" "40 2680" "$(tr -cd '\r' < forty.log | wc -c) $(stat -c %s forty.log)"
head -c 54 /dev/urandom > original.secret
total_logons() { "$RECORD_DUMP" | awk '$1 == "TotalLogons" { print $2 }'; }
run() {  # run PROGRAM: as root, status in $status, standard error in errors.out
  case $1 in
    TALLYX) ../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out ;;
    TLYX-RPT) ../bin-TLYX-RPT B/BULL3.TXT > /dev/null 2> ../errors.out ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | ../bin-TLYX-SET > /dev/null 2> ../errors.out ;;
  esac
  status=$?
}
fresh() {  # the shared directory with root's record and log, and root's secret beside it
  rm -rf shared && mkdir shared && chmod 1777 shared && cd shared
  cp ../original.dat Tallyx.dat && cp ../forty.log ACTIVITY.LOG
  install -m 600 ../original.secret ../secret
}
owned() { stat -c '%a %U:%G' "$1"; }
refusal() {  # refusal PROGRAM NAME WHY: the one line of a refused run
  echo "$1: $2 $3: it is no file of these programs; look at it and remove it to go on; nothing was written"
}

# A journal made by the other user, naming root's log by its bytes, with a record of his
# choosing. The same file made by root is believed (the forger makes a sound journal): it
# finishes a stopped run with that record.
fresh
./../forger journal ACTIVITY.LOG 999999 > Tallyx.jnl
run TALLYX
check_eq "root's own journal: believed" "0 1000039" "$status $(total_logons)"
cd .. && fresh
as_user ../forger journal ACTIVITY.LOG 999999 > planted.jnl
as_user cp planted.jnl Tallyx.jnl
for program in TALLYX TLYX-SET; do
  run "$program"
  check_eq "$program beside another user's journal: exit status" 5 "$status"
  check_eq "$program beside another user's journal: the report" \
    "$(refusal "$program" Tallyx.jnl "belongs to $user_name, who may not write Tallyx.dat")" "$(cat ../errors.out)"
done
check_eq "another user's journal: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
check_eq "another user's journal: the log" "" "$(cmp ACTIVITY.LOG ../forty.log 2>&1)"
check_eq "another user's journal: left as it was" "644 $user_name" \
  "$(stat -c '%a %U' Tallyx.jnl)$(cmp Tallyx.jnl planted.jnl 2>&1)"
cd ..

# A resume point made by the other user: its marker written over in front of the last
# log-on. Root's own is believed (1 log-on counted, behind that place); the other user's is
# passed over with one line, and all 40 are counted once.
fresh
../forger resume ACTIVITY.LOG 2613 > Tallyx.pos
run TALLYX
check_eq "root's own resume point: believed" "0 1" "$status $(total_logons)"
cd .. && fresh
as_user ../forger resume ACTIVITY.LOG 2613 > planted.pos
as_user cp planted.pos Tallyx.pos
run TALLYX
check_eq "another user's resume point: exit status" 0 "$status"
check_eq "another user's resume point: every log-on counted" 40 "$(total_logons)"
check_eq "another user's resume point: the one line" \
  "TALLYX: Tallyx.pos belongs to $user_name, who may not write Tallyx.dat: it is no file of these programs and was passed over; remove it" \
  "$(cat ../errors.out)"
check_eq "another user's resume point: left as it was" "644 $user_name" \
  "$(stat -c '%a %U' Tallyx.pos)$(cmp Tallyx.pos planted.pos 2>&1)"
run TALLYX
check_eq "another user's resume point, the next run: nothing counted twice" "0 40" "$status $(total_logons)"
cd ..

# A history made by the other user: never appended to, cut or moved aside; the run counts
# every log-on and says in one line that it kept no history.
fresh
as_user sh -c 'printf "not a history\r\n" > Tallyx.hst'
cp Tallyx.hst ../planted.hst
run TALLYX
check_eq "another user's history: exit status" 0 "$status"
check_eq "another user's history: every log-on counted" 40 "$(total_logons)"
check_eq "another user's history: the one line" \
  "TALLYX: no history kept this run: Tallyx.hst belongs to $user_name, who may not write Tallyx.dat: it is no file of these programs and was passed over; remove it" \
  "$(cat ../errors.out)"
check_eq "another user's history: left as it was" "644 $user_name" \
  "$(stat -c '%a %U' Tallyx.hst)$(cmp Tallyx.hst ../planted.hst 2>&1)"
check_eq "another user's history: nothing kept aside" "" "$(ls | grep -i damaged)"
cd ..

# Lock files made by the other user: refused, and left his, with his mode.
for name in Tallyx.lck Tallylog.lck; do
  for program in TALLYX TLYX-SET; do
    [ "$name/$program" = Tallylog.lck/TLYX-SET ] && continue  # only TALLYX locks the logs
    fresh
    as_user touch "$name" && chmod 644 "$name"
    run "$program"
    check_eq "$program beside another user's $name: exit status" 5 "$status"
    check_eq "$program beside another user's $name: the report" \
      "$(refusal "$program" "$name" "belongs to $user_name, who may not write Tallyx.dat")" "$(cat ../errors.out)"
    check_eq "$program beside another user's $name: its owner and mode" "644 $user_name:$(id -gn nobody)" "$(owned "$name")"
    check_eq "$program beside another user's $name: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
    check_eq "$program beside another user's $name: the log" "" "$(cmp ACTIVITY.LOG ../forty.log 2>&1)"
    cd ..
  done
done

# Hard links to a file of root's under each of the programs' names, beside a record its
# group may write (a lock file is given the record's group and mode 0660). The file keeps
# its owner, its mode and its bytes.
cases=("Tallyx.lck TALLYX refused" "Tallyx.lck TLYX-SET refused" "Tallylog.lck TALLYX refused"
       "Tallyx.dat TALLYX refused" "Tallyx.dat TLYX-SET refused" "Tallyx.dat TLYX-RPT refused"
       "Tallyx.jnl TALLYX refused" "Tallyx.jnl TLYX-SET refused" "Tallyx.pos TALLYX passed")
for case in "${cases[@]}"; do
  read -r name program outcome <<< "$case"
  what="$program beside $name hard-linked to root's file"
  fresh
  chgrp 12345 Tallyx.dat && chmod 664 Tallyx.dat
  rm -f "$name" && ln ../secret "$name"
  run "$program"
  if [ "$outcome" = refused ]; then
    check_eq "$what: exit status" 5 "$status"
    check_eq "$what: the report" \
      "$(refusal "$program" "$name" "has 2 names (a hard link to a file of root's)")" "$(cat ../errors.out)"
    check_eq "$what: the log" "" "$(cmp ACTIVITY.LOG ../forty.log 2>&1)"
  else
    check_eq "$what: exit status" 0 "$status"
    check_eq "$what: every log-on counted" 40 "$(total_logons)"
    check_eq "$what: the one line" \
      "TALLYX: $name has 2 names (a hard link to a file of root's): it is no file of these programs and was passed over; remove it" \
      "$(cat ../errors.out)"
  fi
  check_eq "$what: the file's bytes" "" "$(cmp ../secret ../original.secret 2>&1)"
  check_eq "$what: the file's owner and mode" "600 root:root 2" "$(owned ../secret) $(stat -c %h ../secret)"
  cd ..
done

finish
