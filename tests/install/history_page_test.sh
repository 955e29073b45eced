# The history page of the nightly event: a week of nights on the sample board (as
# scripts/history-picture makes the picture of it) gives a page whose tables hold each
# night's calls, adding up to the sample's, and three pictures by gnuplot; headless
# Chromium renders it, the pictures' colours on the screen. On a machine without gnuplot
# the event names it on standard error, still ends well, and the page holds the tables.
source "$E2E_LIB"
need faketime chromium convert gnuplot

TALLYX="$TALLYX" TLYX_RPT="$TLYX_RPT" KEEP_PAGE="$scratch/web" \
  bash "$SOURCE_DIR/scripts/history-picture" "$scratch/images" > picture.out 2>&1
status=$?
[ "$status" = 0 ] || cat picture.out >&2
check_eq "exit status of scripts/history-picture" 0 "$status"
check_eq "the page and its pictures" \
  "history-hours.png history-speeds.png history-transfers.png history.html" "$(cd web && echo *)"
page=web/history.html
grep -q "<title>The Lighthouse BBS: History</title>" "$page" || fail "no title"
for picture in speeds hours transfers; do
  grep -q "<img src=\"history-$picture.png\" alt=\"[^\"]*the figures in the table below\"" "$page" ||
    fail "the page shows no picture $picture with its text"
done
# The tables: a row a night, and the calls of the seven nights and of the 24 hours each
# add up to the sample log's 27 log-ons.
rows() { sed -n "/<caption>$1<\/caption>/,/<\/table>/p" "$page" | grep '<th scope="row">'; }
check_eq "a row a night" 7 "$(rows 'Calls a night by speed' | wc -l)"
check_eq "the nights' calls" 27 \
  "$(rows 'Calls a night by speed' | sed 's/.*<td>\([0-9]*\)<\/td><\/tr>$/\1/' | awk '{ s += $0 } END { print s + 0 }')"
check_eq "a row an hour" 24 "$(rows 'Calls by hour of the day, the nights shown' | wc -l)"
check_eq "the hours' calls" 27 \
  "$(rows 'Calls by hour of the day, the nights shown' | sed 's/.*<td>\([0-9]*\)<\/td><\/tr>$/\1/' | awk '{ s += $0 } END { print s + 0 }')"
check_eq "the first night's row" \
  '<tr><th scope="row">12-11-2026</th><td>0</td><td>0</td><td>0</td><td>1</td><td>0</td><td>1</td><td>1</td><td>0</td><td>0</td><td>3</td></tr>' \
  "$(rows 'Calls a night by speed' | head -1)"

# As Chromium shows it: the pictures are there and not blank. Pixels of the colour of the
# 2400 bars (orange), of the hour bars and downloads (blue), of the uploads (red).
pixels() {  # pixels png colour: how many pixels of about that colour
  convert "$1" -fuzz 12% -fill white -opaque "$2" -fill black +opaque white -negate \
    -format '%[fx:round(mean*w*h)]' info:
}
shot="$scratch/images/history-page.png"
[ -s "$shot" ] || { fail "no screenshot"; finish; }
for colour in '#ff7f0e' '#1f77b4' '#d62728'; do
  count=$(pixels "web/history-speeds.png" "$colour")
  [ "$colour" = '#ff7f0e' ] && [ "$count" -lt 2000 ] && fail "the speeds picture has $count pixels of $colour"
  count=$(pixels "$shot" "$colour")
  [ "$count" -ge 500 ] || fail "the page on the screen shows $count pixels of $colour"
done
[ "$(pixels web/history-transfers.png '#d62728')" -ge 300 ] || fail "the uploads are not drawn"

# Without gnuplot: every other tool of the machine, the event said so and ended well.
mkdir nognuplot board stats out
for dir in /usr/local/bin /usr/bin /bin; do
  for tool in "$dir"/*; do
    name=$(basename "$tool")
    [ "$name" = gnuplot ] || [ -e "nognuplot/$name" ] || ln -s "$tool" "nognuplot/$name"
  done
done
ln -sf "$TALLYX" nognuplot/TALLYX
ln -sf "$TLYX_RPT" nognuplot/TLYX-RPT
cp "$SAMPLE_DIR/ACTIVITY.LOG" board/
cp "$SAMPLE_DIR/Tallyx.dat" stats/
env PATH="$scratch/nognuplot" TALLYX_DIR="$scratch/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
  TALLYX_ANSI="$scratch/board/bull3.scr" TALLYX_ASCII="$scratch/board/bull3.txt" \
  TALLYX_HISTORY_HTML="$scratch/out/history.html" \
  faketime -f "@2026-12-22 21:05:00 x50" sh "$SOURCE_DIR/nightly/tallyx-nightly" > out.txt 2> err.txt
check_eq "exit status of the event without gnuplot" 0 $?
check_eq "what it says" \
  "tallyx-nightly: gnuplot is not installed; the pictures of $scratch/out/history.html not written" \
  "$(cat err.txt)"
check_eq "the page alone, no picture" "history.html" "$(cd out && echo *)"
grep -q "<img" out/history.html && fail "the page without gnuplot shows pictures"
check_eq "the night's row" \
  '<tr><th scope="row">12-22-2026</th><td>3</td><td>1</td><td>2</td><td>9</td><td>2</td><td>4</td><td>3</td><td>1</td><td>2</td><td>27</td></tr>' \
  "$(grep -m1 '<th scope="row">12-22-2026' out/history.html)"
timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$scratch/chromium" \
  --window-size=800,600 --screenshot="$scratch/plain.png" "file://$scratch/out/history.html" > chromium.out 2>&1
[ -s plain.png ] || fail "Chromium made no screenshot of the page without pictures: $(tail -3 chromium.out)"
[ "$(pixels plain.png '#000000')" -ge 2000 ] || fail "the page without pictures shows no text"

finish
