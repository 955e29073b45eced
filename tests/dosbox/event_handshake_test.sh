#!/usr/bin/env bash
# The board's event in the real DOSBox asking the host for the nightly count, end to end,
# with the board's side as installed and DOSBox run by the board's user: TLYX-EVT.BAT
# writes TALLYX.REQ into the board's directory and waits; the host runs the installed
# service's commands as systemd runs them when the path unit sees the file (tallyx-nightly
# as the board's user, showing its progress in the request, then the request removed).
# The batch waits through a count longer than its stall time, sees the file gone and goes
# back to the board, and inside DOSBox the bulletin shows tonight's figures, read whole,
# with its new size. With nothing on the host the batch gives up after its stall time;
# with the host still counting at its ceiling it goes back to the board while the count
# finishes, and no request comes back. A service set to run as root refuses.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"
need systemd-escape setpriv
[ "$(id -u)" -eq 0 ] || skip "the service switches to the board's user, which only root can (run as root)"
board_user=nobody
id -u "$board_user" > /dev/null 2>&1 || skip "no user $board_user to run the board as"
dosbox_user=$board_user

prefix="$scratch/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" > install.out 2>&1 || { cat install.out >&2; fail "cmake --install failed"; finish; }
units="$prefix/lib/systemd/system"
dosbox_side="$prefix/share/tallyx/dosbox"
# Until the package puts the nightly event into bin, the service finds it there as the
# example script.
[ -x "$prefix/bin/tallyx-nightly" ] || install -m 755 "$SOURCE_DIR/nightly/tallyx-nightly" "$prefix/bin/"

# The board: C: is c/, the programs for DOS in C:\TALLYX, the board in C:\WILDCAT with its
# log, its statistics and last night's bulletin, all the board user's.
chmod 755 "$scratch"
board="$scratch/c/WILDCAT"
lay_out_board() {  # lay_out_board CEILING STALL
  rm -rf c && mkdir -p c/TALLYX "$board/STATS" "$board/BULLETIN"
  cp "$dosbox_side/TLYXWAIT.COM" c/TALLYX/
  # The batch as the sysop sets it up, its wait made at most $1 seconds and $2 without a
  # change.
  sed "s/TLYXWAIT.COM TALLYX.REQ 7200 600/TLYXWAIT.COM TALLYX.REQ $1 $2/" "$dosbox_side/TLYX-EVT.BAT" > c/TALLYX/TLYX-EVT.BAT
  grep -q "TALLYX.REQ $1 $2"$'\r' c/TALLYX/TLYX-EVT.BAT || fail "the batch's wait is not where the test sets it"
  assemble "$E2E_DIR/../dosbox/SCREEN.ASM" c/TALLYX/SCREEN.COM
  cp "$SAMPLE_DIR/ACTIVITY.LOG" "$board/"
  cp "$SAMPLE_DIR/Tallyx.dat" "$board/STATS/"
  dos_lines "Last night's bulletin." > "$board/BULLETIN/BULL3.TXT"
  cp "$board/BULLETIN/BULL3.TXT" "$board/BULLETIN/BULL3.SCR"
  # The board's own event batch: it has shown the bulletin before (DOSBox has read the
  # directory), calls the event, and then shows it again.
  dos_lines '@ECHO OFF' 'CD \WILDCAT' 'TYPE BULLETIN\BULL3.TXT > C:\TYPE1.TXT' \
    'CALL C:\TALLYX\TLYX-EVT.BAT' \
    'IF ERRORLEVEL 3 GOTO LEVEL3' 'IF ERRORLEVEL 1 GOTO LEVEL1' 'ECHO errorlevel 0> C:\LEVEL.TXT' \
    'GOTO SHOWN' ':LEVEL3' 'ECHO errorlevel 3> C:\LEVEL.TXT' 'GOTO SHOWN' \
    ':LEVEL1' 'ECHO errorlevel 1> C:\LEVEL.TXT' ':SHOWN' \
    'CD > C:\CWD.TXT' 'C:\TALLYX\SCREEN.COM' \
    'TYPE BULLETIN\BULL3.TXT > C:\TYPE2.TXT' 'DIR BULLETIN > C:\DIR2.TXT' > c/EVENT.BAT
  chown -R "$board_user:" c
}
# What the sysop saw inside DOSBox from the board's event on: the screen's rows below the
# command that called it, without their trailing blanks. (DOSBox's shell applies a
# redirection of an IF line whether or not the condition holds: the board's batch goes to
# its labels instead.)
screen_text() { tr -d '\r' < "$board/SCREEN.TXT" | sed 's/ *$//' | sed '1,/^C:\\>CALL EVENT.BAT$/d' | grep -av '^$'; }

# The units as systemd reads them for this board: the instance is the board's directory.
instance=$(systemd-escape --path "$board")
check_eq "the instance names the board's directory" "$board" "$(systemd-escape --unescape --path "$instance")"
config="$scratch/$instance.conf"
write_config() {  # write_config USER
  printf 'TALLYX_USER=%s\nTALLYX_DIR=%s\nTALLYX_LOG=%s\nTALLYX_ANSI=%s\nTALLYX_ASCII=%s\n' "$1" \
    "$board/STATS" "$board/ACTIVITY.LOG" "$board/BULLETIN/BULL3.SCR" "$board/BULLETIN/BULL3.TXT" > "$config"
}
# A setting of the service, its continued lines joined and the specifiers systemd fills
# in replaced (%i the instance, %f the directory it names, $$ a dollar sign).
service_setting() {  # service_setting KEY
  awk -v key="$1=" 'index($0, key) == 1 { value = substr($0, length(key) + 1); going = /\\$/; if (!going) print value; next }
    going { value = substr(value, 1, length(value) - 1) $0; going = /\\$/; if (!going) print value }' \
    "$units/tallyx-nightly@.service" | while IFS= read -r value; do
      value=${value//%i/$instance}; value=${value//%f/$board}; printf '%s\n' "${value//\$\$/\$}"
    done
}
check_eq "the service reads the board's file in /etc/tallyx" "/etc/tallyx/$instance.conf" "$(service_setting EnvironmentFile)"
check_eq "the path unit watches the request in the board's directory" "PathExists=%f/TALLYX.REQ" \
  "$(grep '^PathExists=' "$units/tallyx-nightly@.path")"
# Runs the service as systemd would: its environment file (ours in place of /etc's) and
# Environment=, ExecStart, then ExecStopPost whatever the outcome. The status of ExecStart
# in ./service.status, what the service wrote in ./service.out and ./service.err.
run_service() {
  (
    set -a
    . "$config"
    while IFS= read -r setting; do export "$setting"; done <<< "$(service_setting Environment)"
    cd /
    status=0
    eval "$(service_setting ExecStart)" || status=$?
    echo "$status" > "$scratch/service.status"
    eval "$(service_setting ExecStopPost)"
  ) > service.out 2> service.err
}

# Waits until the batch has written its request; fails when it does not within 30 seconds.
request_written() {
  for _ in $(seq 300); do [ -e "$board/TALLYX.REQ" ] && return 0; sleep 0.1; done
  fail "the batch wrote no TALLYX.REQ into the board's directory within 30 seconds"
  return 1
}

# Tonight: the board asks, the host counts the sample's 157 lines paced, some 17 seconds,
# more than three times the 5 seconds the batch waits without a change.
lay_out_board 120 5
write_config "$board_user"
run_dosbox 150 "$scratch/c" 'CALL EVENT.BAT' &
dosbox=$!
if request_written; then
  started=$(date +%s)
  run_service
  took=$(( $(date +%s) - started ))
  check_eq "the service's status" 0 "$(cat service.status)"
  check_eq "the service is silent when all went well" "" "$(cat service.out service.err)"
  (( took >= 15 )) || fail "the count took $took seconds, not more than three times the stall time"
fi
[ -e "$board/TALLYX.REQ" ] && fail "the service left the request"
wait "$dosbox" || fail "DOSBox did not end within 150 seconds"
check_eq "the board's event goes on with errorlevel 0" "errorlevel 0" "$(tr -d '\r' < c/LEVEL.TXT)"
check_eq "the board goes on in its directory" 'C:\WILDCAT' "$(tr -d '\r' < c/CWD.TXT)"
check_eq "what the sysop sees inside DOSBox" \
  "Tallyx: waiting for the host to count the activity log and write the bulletins.
Tallyx: the host has counted the log and written the bulletins." "$(screen_text)"
check_eq "the bulletin before the event" "Last night's bulletin." "$(tr -d '\r' < c/TYPE1.TXT)"
cmp -s c/TYPE2.TXT "$board/BULLETIN/BULL3.TXT" || fail "TYPE inside DOSBox does not show the new bulletin whole"
grep -q 'Total Calls' c/TYPE2.TXT || fail "the bulletin shown has no Total Calls: $(head -c 300 c/TYPE2.TXT)"
check_eq "tonight's figures: the sample's log-ons" "TotalLogons 27" "$(cd "$board/STATS" && "$RECORD_DUMP" | grep '^TotalLogons ')"
size=$(stat -c %s "$board/BULLETIN/BULL3.TXT")
check_eq "DIR inside DOSBox shows the new size" "BULL3    TXT $size" \
  "$(tr -d '\r' < c/DIR2.TXT | awk '$1 == "BULL3" && $2 == "TXT" { gsub(",", "", $3); print $1 "    " $2 " " $3 }')"
check_eq "the statistics are the board user's" "$board_user" "$(stat -c %U "$board/STATS/Tallyx.dat")"
check_eq "the bulletins are the board user's" "$board_user $board_user" \
  "$(stat -c %U "$board/BULLETIN/BULL3.TXT" "$board/BULLETIN/BULL3.SCR" | tr '\n' ' ' | sed 's/ $//')"
grep -q '^+++++ Tallyx Finish Event' "$board/ACTIVITY.LOG" || fail "no finish marker in the board's log"

# Nothing on the host: the batch gives up when its request has not changed for its stall
# time, says so, takes its request back and goes on.
lay_out_board 60 3
started=$(date +%s)
run_dosbox 60 "$scratch/c" 'CALL EVENT.BAT' || fail "DOSBox did not end within 60 seconds"
took=$(( $(date +%s) - started ))
[ "$took" -ge 3 ] && [ "$took" -le 20 ] || fail "the batch gave up after $took seconds, not about 3"
check_eq "no answer: errorlevel 1" "errorlevel 1" "$(tr -d '\r' < c/LEVEL.TXT)"
check_eq "no answer: the board goes on in its directory" 'C:\WILDCAT' "$(tr -d '\r' < c/CWD.TXT)"
check_eq "no answer: what the sysop sees" \
  "Tallyx: waiting for the host to count the activity log and write the bulletins.
Tallyx: the host did not answer in time; the next night counts both days." "$(screen_text)"
[ -e "$board/TALLYX.REQ" ] && fail "the batch that gave up left its request"
check_eq "no answer: last night's bulletin is still shown" "Last night's bulletin." "$(tr -d '\r' < c/TYPE2.TXT)"

# The host still counting at the batch's ceiling: the batch takes its request back, says
# so and goes back to the board; the count goes on and writes the bulletins, and brings no
# request back (which would start a second count).
lay_out_board 6 60
run_dosbox 60 "$scratch/c" 'CALL EVENT.BAT' &
dosbox=$!
if request_written; then
  run_service
  check_eq "at the ceiling: the service's status" 0 "$(cat service.status)"
fi
wait "$dosbox" || fail "DOSBox did not end within 60 seconds"
sleep 1.5
[ -e "$board/TALLYX.REQ" ] && fail "at the ceiling: a request is there again: $(cat "$board/TALLYX.REQ")"
check_eq "at the ceiling: errorlevel 3" "errorlevel 3" "$(tr -d '\r' < c/LEVEL.TXT)"
check_eq "at the ceiling: what the sysop sees" \
  "Tallyx: waiting for the host to count the activity log and write the bulletins.
Tallyx: the host is still counting; the board goes on, the bulletins follow." "$(screen_text)"
check_eq "at the ceiling: the board goes on before the bulletin is new" "Last night's bulletin." \
  "$(tr -d '\r' < c/TYPE2.TXT)"
check_eq "at the ceiling: the count finished all the same" "TotalLogons 27" \
  "$(cd "$board/STATS" && "$RECORD_DUMP" | grep '^TotalLogons ')"
grep -q 'Total Calls' "$board/BULLETIN/BULL3.TXT" || fail "at the ceiling: the bulletin was not written"

# A service set to run as root refuses, counts nothing, and still takes the request away.
lay_out_board 60 3
write_config root
dos_lines 'Tallyx: the board asks for its nightly count.' > "$board/TALLYX.REQ"
cp "$board/ACTIVITY.LOG" log.before
run_service
check_eq "the service as root: status" 1 "$(cat service.status)"
check_eq "the service as root: what it says" \
  "tallyx-nightly: TALLYX_USER is root; the count runs as the user of the board, never as root" \
  "$(cat service.err)"
cmp -s "$board/ACTIVITY.LOG" log.before || fail "the service as root touched the log"
[ -e "$board/TALLYX.REQ" ] && fail "the refused service left the request"
finish
