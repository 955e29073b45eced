#!/usr/bin/env bash
# What DOSBox's list of a directory's names does to files the host writes while DOSBox
# runs: a file replaced through a rename (as TLYX-RPT replaces a bulletin) is read whole
# and listed with its new size; a file new under its name is opened by name but missing
# from DIR until RESCAN.
source "$E2E_LIB"
source "$E2E_DIR/../dosbox/dosbox_lib.sh"

mkdir c && cp "$SOURCE_DIR/nightly/TLYXWAIT.COM" c/
dos_lines "Last night's bulletin." > c/BULL3.TXT
# DOSBox lists the directory, waits until the host says it is done, then looks again.
dos_lines 'request' > c/HOST.REQ
run_dosbox 60 "$scratch/c" 'DIR > BEFORE.TXT' 'TLYXWAIT HOST.REQ 30' 'TYPE BULL3.TXT > REPLACED.TXT' \
  'TYPE FIRST.TXT > NEW.TXT' 'DIR > AFTER.TXT' 'RESCAN > RESCAN.TXT' 'DIR > RESCAN2.TXT' &
dosbox=$!
for _ in $(seq 100); do [ -f c/BEFORE.TXT ] && break; sleep 0.1; done
sleep 0.5
dos_lines "Tonight's bulletin, with many more figures than last night's." "Total Calls 27" > bulletin.new
mv bulletin.new c/BULL3.TXT
dos_lines "A bulletin written for the first time." > c/FIRST.TXT
rm c/HOST.REQ
wait "$dosbox" || fail "DOSBox did not end within 60 seconds"

listed() {  # listed FILE NAME EXT: the size DIR gave for NAME.EXT, or nothing
  tr -d '\r' < "$1" | awk -v name="$2" -v ext="$3" '$1 == name && $2 == ext { gsub(",", "", $3); print $3 }'
}
check_eq "listed before" 24 "$(listed c/BEFORE.TXT BULL3 TXT)"
cmp -s c/REPLACED.TXT c/BULL3.TXT || fail "the replaced file is not read whole: $(cat c/REPLACED.TXT)"
check_eq "the replaced file listed with its new size" "$(stat -c %s c/BULL3.TXT)" "$(listed c/AFTER.TXT BULL3 TXT)"
cmp -s c/NEW.TXT c/FIRST.TXT || fail "the new file is not opened by its name: $(cat c/NEW.TXT)"
check_eq "the new file is missing from DIR" "" "$(listed c/AFTER.TXT FIRST TXT)"
check_eq "RESCAN" "Drive cache cleared." "$(tr -d '\r' < c/RESCAN.TXT)"
check_eq "the new file listed after RESCAN" "$(stat -c %s c/FIRST.TXT)" "$(listed c/RESCAN2.TXT FIRST TXT)"
finish
