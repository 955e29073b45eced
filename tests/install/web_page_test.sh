# The bulletin on the board's web page: the nightly event, asked for a page, writes it with
# aha; headless Chromium renders it and pixels of the screenshot show the banner on top, in
# cyan, and the coloured bars of the reports, magenta behind their green labels. Asked for
# nothing it writes no page; asked for one without aha it says so and still ends well.
source "$E2E_LIB"
need faketime aha iconv chromium convert

nightly="$SOURCE_DIR/nightly/tallyx-nightly"
mkdir -p bin board stats web
ln -s "$TALLYX" bin/TALLYX
ln -s "$TLYX_RPT" bin/TLYX-RPT
cp "$SAMPLE_DIR/ACTIVITY.LOG" board/
cp "$SAMPLE_DIR/Tallyx.dat" stats/
event() {  # event [VAR=value...]: the nightly event on the sample board, under a fixed clock
  env PATH="$scratch/bin:$PATH" TALLYX_DIR="$scratch/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
    TALLYX_ANSI="$scratch/board/bull3.scr" TALLYX_ASCII="$scratch/board/bull3.txt" "$@" \
    faketime -f "@2026-12-22 21:05:00 x50" sh "$nightly"
}

event > out.txt 2> err.txt
check_eq "exit status of the event asked for no page" 0 $?
check_eq "it is silent" "" "$(cat out.txt err.txt)"
check_eq "no page written" "" "$(ls web)"

event TALLYX_HTML="$scratch/web/stats.html" TALLYX_HTML_TITLE="The Lighthouse BBS" > out.txt 2> err.txt
check_eq "exit status of the event with a web page" 0 $?
check_eq "it is silent" "" "$(cat out.txt err.txt)"
check_eq "only the page in its directory" "stats.html" "$(ls web)"
page=web/stats.html
grep -q "<title>The Lighthouse BBS</title>" "$page" || fail "no title: $(grep -m1 title "$page")"
grep -q "Dana Whitfield" "$page" || fail "the sysop's name is not on the page"
grep -q "┌───────┐" "$page" || fail "the banner's box characters are not UTF-8 on the page"
grep -q $'\r' "$page" && fail "carriage returns on the page"
grep -q $'\033' "$page" && fail "escape sequences left on the page"

# The page as a browser shows it: the top 1000 pixel rows hold the banner and the first
# report with its bars.
timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$scratch/chromium" \
  --window-size=800,1000 --screenshot="$scratch/shot.png" "file://$scratch/$page" > chromium.out 2>&1
[ -s shot.png ] || { fail "Chromium made no screenshot: $(tail -3 chromium.out)"; finish; }
# Each pixel row: its cyan pixels, the first and last magenta one, the last green one.
convert shot.png -depth 8 txt:- | awk '
  /^#/ { next }
  {
    split($0, p, /[,:() ]+/)
    x = p[1]; y = p[2]; r = p[3]; g = p[4]; b = p[5]
    if (r < 100 && g > 160 && b > 160) cyan[y]++
    else if (r > 160 && g < 100 && b > 160) { if (!(y in first) || x < first[y]) first[y] = x; if (x > last[y]) last[y] = x }
    else if (r < 100 && g > 160 && b < 100) { if (!(y in green) || x > green[y]) green[y] = x }
    if (y > rows) rows = y
  }
  END {
    for (y = 0; y <= rows; y++)
      print y, cyan[y] + 0, (y in first) ? first[y] : -1, (y in first) ? last[y] : -1, (y in green) ? green[y] : -1
  }' > rows.txt
# The banner: the first coloured row is cyan, and cyan fills the rows down to the green
# rule beneath it (8 text rows: some 100 pixel rows at any usual font size).
first_coloured=$(awk '$2 > 0 || $3 >= 0 || $5 >= 0 { print $1; exit }' rows.txt)
first_green=$(awk '$5 >= 0 { print $1; exit }' rows.txt)
check_eq "the topmost colour on the page is the banner's cyan" 1 \
  "$(awk -v y="$first_coloured" '$1 == y { print ($2 > 0 && $3 < 0 && $5 < 0) ? 1 : 0 }' rows.txt)"
banner_rows=$(awk -v top="$first_coloured" -v rule="$first_green" '$1 >= top && $1 < rule && $2 > 0' rows.txt | wc -l)
[ "$banner_rows" -ge 80 ] || fail "the banner's cyan shows on only $banner_rows pixel rows above the rule"
# The bars: magenta rows that begin right of a green label on the same row, some long; the
# 2400 bar (a third of the calls) the longest, 50 characters, several hundred pixels.
bar_rows=$(awk '$3 >= 0 && $5 >= 0 && $3 > $5 && $4 - $3 > 30' rows.txt | wc -l)
[ "$bar_rows" -ge 30 ] || fail "coloured bars show on only $bar_rows pixel rows"
longest=$(awk '$3 >= 0 && $5 >= 0 && $3 > $5 { if ($4 - $3 > m) m = $4 - $3 } END { print m + 0 }' rows.txt)
[ "$longest" -ge 250 ] || fail "the longest bar is $longest pixels wide"

# Asked for a page on a machine without aha: named on standard error, the bulletins made.
mkdir noaha
for tool in sh iconv find dirname basename head mv rm cat env faketime; do
  ln -s "$(command -v "$tool")" noaha/
done
rm -f board/BULL3.SCR board/BULL3.TXT web/stats.html
env PATH="$scratch/noaha" TALLYX_HTML="$scratch/web/stats.html" "$scratch/noaha/sh" -c '
  PATH="'"$scratch"'/bin:$PATH" TALLYX_DIR="'"$scratch"'/stats" TALLYX_LOG="'"$scratch"'/board/ACTIVITY.LOG" \
  TALLYX_ANSI="'"$scratch"'/board/bull3.scr" TALLYX_ASCII="'"$scratch"'/board/bull3.txt" \
  faketime -f "@2026-12-22 21:05:00 x50" sh "'"$nightly"'"' > out.txt 2> err.txt
check_eq "exit status of the event without aha" 0 $?
check_eq "what it says" "tallyx-nightly: aha is not installed; the web page $scratch/web/stats.html not written" "$(cat err.txt)"
[ -s board/BULL3.SCR ] && [ -s board/BULL3.TXT ] || fail "the bulletins were not written: $(ls board)"
check_eq "no page" "" "$(ls web)"

finish
