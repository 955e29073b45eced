# Shared by the Windows scripts, after tests/e2e/lib.sh: the programs of scripts/build-windows
# run under wine beside the Linux build's, on copies of the same files.
#
# Wine's clock cannot be fixed (libfaketime stops wine's 32-bit loader and any wine process
# whose server runs on another clock), so the Windows program runs on the real clock and the
# Linux program then runs with faketime at the minute the Windows one saw: both write the
# same date and time texts. A run is taken only when it began and ended in one minute.

skip() { echo "SKIP: $*"; exit 77; }

windows_build=${WINDOWS_BUILD:-}
[ -n "$windows_build" ] && [ -x "$windows_build/x86-64/bin/TALLYX.EXE" ] && [ -x "$windows_build/i686/bin/TALLYX.EXE" ] \
  || skip "no Windows build in ${windows_build:-WINDOWS_BUILD}: run scripts/build-windows"
windows_architectures=(i686 x86-64)
windows_bin() { echo "$windows_build/$1/bin"; }

# Wine, with one prefix for every test, made by the first that needs it (the registry is on
# the disk once wine's server has ended); wine's own messages and its offers to install
# Mono and Gecko are kept out.
need_wine() {
  command -v wine > /dev/null || skip "wine is not installed (scripts/test-windows installs it)"
  export WINEPREFIX="$windows_build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i > /dev/null 2>&1
      wineserver -w
    fi
  ) 9> "$windows_build/wineprefix.lock"
  [ -f "$WINEPREFIX/system.reg" ] || skip "wine could not make its prefix in $WINEPREFIX"
}

# One minute for a run: waits while less than `need` seconds of the current one are left,
# runs the command, and succeeds when the minute did not change meanwhile; the minute is
# then in $run_minute ("YYYY-MM-DD HH:MM"). usage: in_one_minute need command...
in_one_minute() {
  local need=$1; shift
  local second
  second=$((10#$(date +%S)))
  [ $((60 - second)) -ge "$need" ] || sleep $((60 - second))
  run_minute=$(date '+%Y-%m-%d %H:%M')
  "$@"
  [ "$(date '+%Y-%m-%d %H:%M')" = "$run_minute" ]
}

# The Linux program at the Windows run's minute, its pauses twenty times faster.
at_run_minute() { faketime -f "@$run_minute:00 x20" "$@"; }

# compare_files what linux-file windows-file
compare_files() {
  if ! cmp -s "$2" "$3"; then
    fail "$1 differs between Linux and Windows"
    cmp -l "$2" "$3" | head -10 >&2
  fi
}
