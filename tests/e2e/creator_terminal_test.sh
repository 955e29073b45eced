# The ANSI bulletin as a caller sees it: translated from CP437 and shown in a real terminal,
# where its switches must give bright colours on black, and the visible text must be the
# ASCII bulletin's.
source "$E2E_LIB"
need tmux

put() {  # offset bytes-as-printf-format
  printf "$2" | dd of=Tallyx.dat bs=1 seek="$1" conv=notrunc status=none
}
head -c 3057 /dev/zero > Tallyx.dat
put 0 '12-12-202608:30'
put 102 '\x14\x00\x00\x00'  # TotalLogons 20
put 118 '\x14\x00\x00\x00'  # Logons2400 20

fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" A/BULL3.SCR > /dev/null || fail "ANSI run failed"
fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" B/BULL3.TXT > /dev/null || fail "ASCII run failed"
iconv -f CP437 -t UTF-8 BULL3.SCR > bull3.utf8 || fail "the ANSI bulletin is not CP437 text"

tmux_run "cat bull3.utf8"
check_eq "cat's exit status" 0 "$(tmux_wait_status 30)"
# The whole bulletin, scrolled-off lines included, once as text and once with its colours.
tmux_capture -S -400 > shown.txt
tmux_capture -e -S -400 > shown.sgr
esc=$(printf '\033')
sgr_line() { grep -aF -- "$1" shown.sgr | head -n 1; }

check_eq "the terminal shows the ASCII bulletin's text" "" \
  "$(tr -d '\r' < BULL3.TXT | iconv -f CP437 -t UTF-8 | tr -d '\000' | sed 's/ *$//' |
     diff - <(sed 's/ *$//' shown.txt | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}') 2>&1 | head -n 5)"

head -n 1 shown.sgr | grep -F "${esc}[1m${esc}[36m${esc}[40m" > /dev/null ||
  fail "the banner is not bright cyan on black: $(head -n 1 shown.sgr | cat -v | cut -c1-40)"
heading=$(sgr_line "Users Baud Rate Report")
case "$heading" in
  "${esc}[33mUsers Baud Rate Report ${esc}[32mFrom: ${esc}[37m12-12-2026  08:30"*) ;;
  *) fail "heading colours: $(printf '%s' "$heading" | cat -v)" ;;
esac
to_line=$(sgr_line "                         To: ")
case "$to_line" in
  "${esc}[32m                         To: ${esc}[37m12-22-2026  21:05"*) ;;
  *) fail "To: line colours: $(printf '%s' "$to_line" | cat -v)" ;;
esac
bar_row=$(sgr_line "   2400 Baud: ")
check_eq "bar row colours: green label, white share, magenta bar" \
  "${esc}[32m   2400 Baud: ${esc}[37m100.00% ${esc}[35m$(printf '»%.0s' $(seq 50))" "$bar_row"
check_eq "no attribute is ever reset: everything stays bright on black" "" \
  "$(grep -aoE "${esc}\[(0|22|49|4[1-7])m" shown.sgr | head -n 3 | cat -v)"

finish
