# The ARM programs write the bytes this build's write: from logs made of the sample's lines
# in other orders (the same for each seed), TALLYX --no-pause leaves the same log, record,
# notices and status, and TLYX-RPT the same ANSI and ASCII bulletins from that record.
source "$E2E_LIB"
source "$E2E_DIR/../arm/arm_lib.sh"
need faketime

# The clock stands at one minute and runs at its own speed: every run stamps the same time.
at_the_minute() { faketime -f '@2026-12-22 21:05:00' "$@"; }
run_all() {  # run_all DIR BIN: the night's three runs in DIR with the programs of BIN
  (
    cd "$1" || exit
    at_the_minute "$2/TALLYX" --no-pause ACTIVITY.LOG > /dev/null 2> tallyx.err
    echo "$?" > tallyx.status
    at_the_minute "$2/TLYX-RPT" A/BULL3.SCR > /dev/null 2> ansi.err
    at_the_minute "$2/TLYX-RPT" B/BULL3.TXT > /dev/null 2> ascii.err
  )
}
native_bin=$(dirname "$TALLYX")
for seed in 1 2 3; do
  awk -v seed="$seed" 'BEGIN { srand(seed) } { line[NR] = $0 }
    END { for (i = 0; i < 2000; i++) print line[int(rand() * NR) + 1] }' "$SAMPLE_DIR/ACTIVITY.LOG" > "log$seed"
  mkdir "native$seed"
  cp "log$seed" "native$seed/ACTIVITY.LOG"
  cp "$SAMPLE_DIR/Tallyx.dat" "native$seed/"
  run_all "native$seed" "$native_bin"
  check_eq "seed $seed: this build's TALLYX" 0 "$(cat "native$seed/tallyx.status")"
  logons=$(cd "native$seed" && "$RECORD_DUMP" | sed -n 's/^TotalLogons //p')
  [ "$logons" -gt 100 ] || fail "seed $seed: a log of few log-ons ($logons) shows little"
  for arch in "${arm_architectures[@]}"; do
    dir="$arch$seed"
    mkdir "$dir"
    cp "log$seed" "$dir/ACTIVITY.LOG"
    cp "$SAMPLE_DIR/Tallyx.dat" "$dir/"
    run_all "$dir" "$(arm_bin "$arch")"
    for file in ACTIVITY.LOG Tallyx.dat BULL3.SCR BULL3.TXT tallyx.err tallyx.status ansi.err ascii.err; do
      cmp -s "native$seed/$file" "$dir/$file" || fail "seed $seed, $arch: $file differs from this build's"
    done
  done
done
finish
