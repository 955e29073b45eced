#!/usr/bin/env bash
# Ctrl-C in wine's console ends the Windows programs as SIGINT ends the Linux ones: at once,
# with Windows' status for it (STATUS_CONTROL_C_EXIT, 58 in its low byte), nothing saved that
# the sysop did not save, no file half-written: TLYX-SET.EXE stopped while a name is being
# typed leaves Tallyx.dat as it was; TALLYX.EXE stopped at spread moments of its run leaves
# the log as it was behind its separator or fully marked, and a marker only behind counts
# that were saved.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need_wine

keys() { tmux_cmd send-keys -t e2e "$@"; }
# As tmux_run, but in bash: the terminal's Ctrl-C reaches the shell as SIGINT too, and bash,
# unlike sh, waits for the program to end of it in its own way and goes on.
new_terminal() {
  tmux_cmd kill-server 2> /dev/null || true
  while tmux_cmd list-sessions > /dev/null 2>&1; do sleep 0.1; done
  rm -f "$scratch/tmux.status"
  tmux_start bash -c "$1; echo \$? > '$scratch/tmux.status'; exec sleep 600"
}
interrupted=58

head -c 3057 /dev/zero | tr '\0' '\001' > original.dat
for n in $(seq 60); do
  printf '%02d:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 24)) $((n % 60)) "$n"
done > original.log
separator=$(printf '=%.0s' $(seq 73))

for arch in "${windows_architectures[@]}"; do
  bin=$(windows_bin "$arch")

  rm -rf run && mkdir run && cp original.dat run/Tallyx.dat
  new_terminal "cd '$scratch/run' && wine '$bin/TLYX-SET.EXE'"
  tmux_wait_for "Setup Utility Main Menu" 30 || fail "$arch TLYX-SET.EXE did not start"
  keys -l 'Half typed'
  sleep 0.5
  keys C-c
  check_eq "$arch TLYX-SET.EXE status after Ctrl-C" "$interrupted" "$(tmux_wait_status 20)"
  cmp -s original.dat run/Tallyx.dat || fail "$arch TLYX-SET.EXE: Ctrl-C changed Tallyx.dat"

  for moment in 1 3 5; do
    what="$arch TALLYX.EXE, Ctrl-C after ${moment}s"
    rm -rf run && mkdir run && cp original.dat run/Tallyx.dat && cp original.log run/ACTIVITY.LOG
    new_terminal "cd '$scratch/run' && wine '$bin/TALLYX.EXE' ACTIVITY.LOG"
    tmux_wait_for "Tallyx" 30 || { fail "$what: the program did not start"; continue; }
    sleep "$moment"
    keys C-c
    check_eq "$what: status" "$interrupted" "$(tmux_wait_status 20)"
    head -c "$(stat -c %s original.log)" run/ACTIVITY.LOG | cmp -s - original.log || fail "$what: the log lost bytes"
    behind=$(tail -c +"$(($(stat -c %s original.log) + 1))" run/ACTIVITY.LOG | tr -d '\r')
    saved=no
    cmp -s original.dat run/Tallyx.dat || saved=yes
    case $behind in
      "$separator") [ "$saved" = no ] || [ "$(stat -c %s run/Tallyx.dat)" = 3057 ] || fail "$what: Tallyx.dat is torn" ;;
      "$separator"$'\n'"+++++ Tallyx Finish Event Date: "*) [ "$saved" = yes ] || fail "$what: the log is marked, the counts are not saved" ;;
      *) fail "$what: the log is neither as it was nor separated nor finished: [$behind]" ;;
    esac
    check_eq "$what: size of Tallyx.dat" 3057 "$(stat -c %s run/Tallyx.dat)"
    ls run | grep '\.new$' > /dev/null && [ "$saved" = yes ] && fail "$what: a temporary file was left beside saved counts"
  done
done
finish
