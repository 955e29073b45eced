# Shared by the DOSBox scripts, after tests/e2e/lib.sh: the real DOSBox without a window or
# sound, its drive C: a directory of the scratch, its [autoexec] the commands given, then
# exit; every run bounded by a timeout.
need dosbox nasm

# DOSBox keeps its configuration in the home directory: here the scratch's own.
dosbox_home="$scratch/dosbox-home"
mkdir -p "$dosbox_home"

# The configuration of a run: DIR mounted as C:, the commands, exit.
dosbox_conf() {  # dosbox_conf DIR command...
  printf '[sdl]\noutput=surface\n[autoexec]\nmount c "%s"\nc:\n' "$1"
  shift
  printf '%s\n' "$@" exit
}
# Runs DOSBox on DIR with the commands, at most LIMIT seconds; fails on a timeout. With
# dosbox_user set, DOSBox runs as that user (as a board's user runs it), in a home of theirs.
run_dosbox() {  # run_dosbox LIMIT DIR command...
  local limit=$1; shift
  dosbox_conf "$@" > "$scratch/dosbox.conf"
  local as=()
  if [ -n "${dosbox_user:-}" ]; then
    chown -R "$dosbox_user:" "$dosbox_home"
    as=(setpriv --reuid="$dosbox_user" --regid="$(id -g "$dosbox_user")" --clear-groups --)
  fi
  HOME="$dosbox_home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "$limit" "${as[@]}" dosbox -conf "$scratch/dosbox.conf" > "$scratch/dosbox.out" 2>&1
}
# A program of the test's own, assembled into DIR: assemble SOURCE DIR/NAME.COM [-Dname=value...]
assemble() {
  local source=$1 output=$2; shift 2
  nasm -f bin "$@" -o "$output" "$source" || fail "nasm could not assemble $source"
}
# A DOS text file from lines: CR LF ends each.
dos_lines() { printf '%s\r\n' "$@"; }
