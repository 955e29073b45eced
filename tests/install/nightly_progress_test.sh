#!/usr/bin/env bash
# The nightly event shows a board in DOSBox that it is at work: while it runs, the file
# TALLYX_PROGRESS names (the board's request) is rewritten in place every second, and after
# it has ended nothing writes there any more; a file that is missing is never made, so a
# request that was taken back does not come back.
source "$E2E_LIB"
need dd

bin=$(dirname "$TALLYX")
# A day of 30 lines: a paced count of some 3.3 seconds.
board_day() {
  rm -rf board && mkdir -p board/stats board/bulletin
  stamped_record board/stats/Tallyx.dat
  for n in $(seq 10); do
    printf '18:%02d CALLER %d LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n18:%02d BULLETIN #3 READ\r\n18:%02d CALLER %d LOGGED OFF NORMALLY\r\n' \
      "$n" "$n" "$n" "$n" "$n"
  done > board/ACTIVITY.LOG
}
nightly() {  # nightly: the event on board/, TALLYX_PROGRESS being board/TALLYX.REQ
  TALLYX_DIR="$scratch/board/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
    TALLYX_ANSI="$scratch/board/bulletin/BULL3.SCR" TALLYX_ASCII="$scratch/board/bulletin/BULL3.TXT" \
    TALLYX_PROGRESS="$scratch/board/TALLYX.REQ" PATH="$bin:/usr/bin:/bin" \
    "$SOURCE_DIR/nightly/tallyx-nightly" > board/out 2> board/err
}

# The request is there: what it holds, looked at every tenth of a second while the event
# runs, changes at least once a second.
board_day
printf 'Tallyx: the board asks for its nightly count.\r\n' > board/TALLYX.REQ
nightly &
event=$!
: > seen.txt
while kill -0 "$event" 2> /dev/null; do
  tr '\r\n' '|#' < board/TALLYX.REQ >> seen.txt
  echo >> seen.txt
  sleep 0.1
done
wait "$event"
check_eq "exit status" 0 $?
check_eq "silent" "" "$(cat board/out board/err)"
grep -q '^+++++ Tallyx Finish Event' board/ACTIVITY.LOG || fail "the log was not counted"
looks=$(grep -c . seen.txt)
changes=$(grep . seen.txt | uniq | wc -l)
(( looks >= 30 )) || fail "the event ended after $looks looks, not the 3 seconds of its count"
(( changes >= looks / 10 - 1 )) || fail "the request changed $changes times in $looks looks: $(uniq seen.txt)"
# One line of 64 bytes over the board's: the text, blanks to 62 columns, CR LF.
last=$(grep . seen.txt | tail -1)
[[ "$last" =~ ^"Tallyx: the host is at work, "[0-9]+" s"\ +"|#"$ ]] || fail "the request holds: $last"
check_eq "the length of what the request holds" 64 "${#last}"
after=$(cat board/TALLYX.REQ)
sleep 2
check_eq "nothing writes there once the event has ended" "$after" "$(cat board/TALLYX.REQ)"

# The request taken back a second into the event (the board gave up), and none at all (the
# timer started the event): none is made.
for request in "taken back" none; do
  board_day
  [ "$request" = none ] || printf 'Tallyx: the board asks for its nightly count.\r\n' > board/TALLYX.REQ
  nightly &
  event=$!
  sleep 1
  rm -f board/TALLYX.REQ
  wait "$event"
  check_eq "[$request]: exit status" 0 $?
  check_eq "[$request]: silent" "" "$(cat board/out board/err)"
  sleep 1.5
  [ -e board/TALLYX.REQ ] && fail "[$request]: the event made a request: $(cat board/TALLYX.REQ)"
done
finish
