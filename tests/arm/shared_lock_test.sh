# An ARM TALLYX and this build's keep each other out of one log, whichever counts first: the
# log's lock byte in Tallylog.lck is the same on 32 and 64 bits. The second is refused with
# status 5, nothing written; the first counts on.
source "$E2E_LIB"
source "$E2E_DIR/../arm/arm_lib.sh"

for n in $(seq 40); do
  printf '%02d:%02d CALLER %d (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' $((n % 24)) $((n % 60)) "$n"
done > original.log
refused='^TALLYX: ACTIVITY\.LOG is being counted by another run of TALLYX, held by process [0-9]+; nothing was written$'
native_bin=$(dirname "$TALLYX")
for arch in "${arm_architectures[@]}"; do
  for order in "native $arch" "$arch native"; do
    read -r first second <<< "$order"
    bin_of() { if [ "$1" = native ]; then echo "$native_bin"; else arm_bin "$1"; fi; }
    rm -rf run && mkdir run && cp original.log run/ACTIVITY.LOG
    # A paced run of 40 lines takes some seconds, a tenth of a second a line.
    (cd run && "$(bin_of "$first")/TALLYX" ACTIVITY.LOG > /dev/null 2> ../first.err; echo $? > ../first.status) &
    for _ in $(seq 100); do [ -e run/Tallylog.lck ] && break; sleep 0.1; done
    sleep 1
    before=$(cat run/ACTIVITY.LOG)
    (cd run && "$(bin_of "$second")/TALLYX" ACTIVITY.LOG > /dev/null 2> ../second.err; echo $? > ../second.status)
    check_eq "$second while $first counts: status" 5 "$(cat second.status)"
    grep -Eq "$refused" second.err || fail "$second while $first counts: $(cat second.err)"
    [ "$before" = "$(cat run/ACTIVITY.LOG)" ] || fail "$second while $first counts wrote to the log"
    wait
    check_eq "$first, counting first: status" 0 "$(cat first.status)"
  done
done
finish
