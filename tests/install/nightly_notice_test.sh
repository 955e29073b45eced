#!/usr/bin/env bash
# A notice of the nightly event reaches someone: a run that went well but has something to
# say (here a log-on at a speed no counter takes) sends it to the system log where one
# listens on /dev/log, and to standard error, which cron mails, where none does: no
# /dev/log at all, or a socket there that nobody reads. The real logger, in a mount
# namespace whose /dev holds only /dev/null and the /dev/log of the case.
source "$E2E_LIB"
need logger unshare mount python3

namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m)
"${namespace[@]}" mount -t tmpfs tmpfs "$scratch" 2> /dev/null ||
  skip "no mount namespace with a /dev of its own can be made here (${namespace[*]})"

bin=$(dirname "$TALLYX")
notice="TALLYX: 1 line named a speed that no row of the speed table counts (57600 BPS): counted nowhere, not even in Total Calls"

# A system log of the test's own: a datagram socket at $1 that writes what it receives to
# $2, a line a message, until $3 appears.
cat > listener.py << 'EOF'
import os, socket, sys, time
log = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
log.bind(sys.argv[1])
log.settimeout(0.1)
open(sys.argv[2], "w").close()
deadline = time.time() + 60
while not os.path.exists(sys.argv[3]) and time.time() < deadline:
    try:
        message = log.recv(65536)
    except socket.timeout:
        continue
    with open(sys.argv[2], "ab") as received:
        received.write(message + b"\n")
EOF

# Runs the nightly event on a fresh board in board/, /dev/log being $1: "none", "deaf" (a
# socket nobody reads) or "listening". Its standard output, standard error and status land
# in board/out, board/err, board/status; what the system log received in board/logged.
nightly_with_log() {  # nightly_with_log KIND
  rm -rf board && mkdir -p board/stats board/bulletin
  stamped_record board/stats/Tallyx.dat
  printf '21:15 Ann Lee on at 57600 BPS Tue, 12-20-94\r\n' > board/ACTIVITY.LOG
  local socket= listener=
  case $1 in
    deaf)
      python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM).bind(sys.argv[1])' "$scratch/board/log.sock"
      socket="$scratch/board/log.sock" ;;
    listening)
      python3 listener.py "$scratch/board/log.sock" board/logged board/stop &
      listener=$!
      for _ in $(seq 100); do [ -e board/logged ] && break; sleep 0.05; done
      socket="$scratch/board/log.sock" ;;
  esac
  mkdir board/host-dev
  TALLYX_DIR="$scratch/board/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
    TALLYX_ANSI="$scratch/board/bulletin/BULL3.SCR" TALLYX_ASCII="$scratch/board/bulletin/BULL3.TXT" \
    PATH="$bin:/usr/bin:/bin" SOCKET="$socket" HOST_DEV="$scratch/board/host-dev" \
    NIGHTLY="$SOURCE_DIR/nightly/tallyx-nightly" "${namespace[@]}" sh -c '
      mount --rbind /dev "$HOST_DEV" && mount -t tmpfs tmpfs /dev && touch /dev/null &&
        mount --bind "$HOST_DEV/null" /dev/null || exit 99
      [ -z "$SOCKET" ] || ln -s "$SOCKET" /dev/log
      exec "$NIGHTLY"' > board/out 2> board/err
  echo $? > board/status
  if [ -n "$listener" ]; then
    touch board/stop
    wait "$listener"
  fi
  [ -e board/logged ] || : > board/logged
}

# Each case: the kind of /dev/log, what reaches standard error, what the system log gets.
cases=(
  "none|$notice|"
  "deaf|$notice|"
  "listening||tallyx-nightly: $notice"
)
for case in "${cases[@]}"; do
  IFS='|' read -r kind said logged <<< "$case"
  nightly_with_log "$kind"
  check_eq "[$kind]: exit status" 0 "$(cat board/status)"
  check_eq "[$kind]: standard output" "" "$(cat board/out)"
  check_eq "[$kind]: standard error" "$said" "$(cat board/err)"
  # A message as the socket gets it: "<13>Dec 20 21:15:00 tallyx-nightly: TEXT".
  check_eq "[$kind]: the system log" "$logged" "$(sed 's/^<[0-9]*>[A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]* //' board/logged)"
  grep -q '^+++++ Tallyx Finish Event' board/ACTIVITY.LOG || fail "[$kind]: the log was not counted"
done
finish
