# Shared by the end-to-end scripts: a scratch directory, checks, and a real terminal.
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallyx-e2e-XXXXXX")
tmux_socket="tallyx-e2e-$$"
cleanup() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check_eq() {  # check_eq what expected actual
  if [ "$2" != "$3" ]; then fail "$1: expected [$2], got [$3]"; fi
}
finish() {
  if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
  echo "all checks passed"
}

# Runs a program under a fixed clock, pauses 20 times faster, when faketime is there.
# usage: fixed_clock "2026-12-22 21:05:00" command...
fixed_clock() {
  local when=$1; shift
  if command -v faketime >/dev/null; then
    faketime -f "@$when x20" "$@"
  else
    "$@"
  fi
}

# A real terminal of 80 x 25 running a command; keys typed with tmux send-keys.
tmux_start() {  # tmux_start command...
  tmux -L "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e "$@"
  tmux -L "$tmux_socket" set-option -t e2e remain-on-exit on >/dev/null
}
tmux_cmd() { tmux -L "$tmux_socket" "$@"; }
tmux_capture() { tmux -L "$tmux_socket" capture-pane -p -t e2e "$@"; }
tmux_wait_dead() {  # waits until the program in the pane has ended, at most $1 seconds
  local limit=$(( $1 * 10 ))
  for _ in $(seq "$limit"); do
    [ "$(tmux -L "$tmux_socket" display-message -p -t e2e '#{pane_dead}')" = 1 ] && return 0
    sleep 0.1
  done
  return 1
}
tmux_wait_for() {  # waits until the pane shows a text, at most $2 seconds
  local limit=$(( $2 * 10 ))
  for _ in $(seq "$limit"); do
    tmux_capture | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
