# The bulletin as a picture for the board's web site: the nightly event, asked for one,
# draws the ANSI bulletin with ansilove: 80 columns of the PC's 9-pixel font, the whole
# bulletin long, its banner's cyan at the top.
source "$E2E_LIB"
need faketime ansilove file convert

mkdir -p bin board stats web
ln -s "$TALLYX" bin/TALLYX
ln -s "$TLYX_RPT" bin/TLYX-RPT
cp "$SAMPLE_DIR/ACTIVITY.LOG" board/
cp "$SAMPLE_DIR/Tallyx.dat" stats/
env PATH="$scratch/bin:$PATH" TALLYX_DIR="$scratch/stats" TALLYX_LOG="$scratch/board/ACTIVITY.LOG" \
  TALLYX_ANSI="$scratch/board/BULL3.SCR" TALLYX_ASCII="$scratch/board/BULL3.TXT" TALLYX_PNG="$scratch/web/stats.png" \
  faketime -f "@2026-12-22 21:05:00 x50" sh "$SOURCE_DIR/nightly/tallyx-nightly" > out.txt 2> err.txt
check_eq "exit status of the event with a picture" 0 $?
check_eq "it is silent" "" "$(cat out.txt err.txt)"
check_eq "only the picture in its directory" "stats.png" "$(ls web)"
size=$(file -b web/stats.png | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
check_eq "80 columns of 9 pixels" 720 "${size% *}"
lines=$(tr -cd '\n' < board/BULL3.SCR | wc -c)
check_eq "16 pixel rows for each of the bulletin's $lines lines" $((lines * 16)) "${size#* }"
# Row 1 of the banner is text row 1: its box corner in column 9 (8 blanks before it) is
# drawn in light cyan; the blanks before it are black.
check_eq "column 1 of the banner's first row is black" "0,0,0" \
  "$(convert web/stats.png -format '%[fx:int(255*p{4,8}.r)],%[fx:int(255*p{4,8}.g)],%[fx:int(255*p{4,8}.b)]' info:)"
cyan=$(convert web/stats.png -crop 720x16+0+0 -fuzz 10% -fill white -opaque '#55ffff' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:)
[ "$cyan" -ge 40 ] || fail "the banner's first row has only $cyan light cyan pixels"

finish
