# scripts/pictures still makes every picture of the README from this build's programs. The
# committed ones in docs/images are not replaced here; a picture that came out different is
# named, so that whoever changed a screen runs the script and commits the new pictures.
source "$E2E_LIB"
need tmux faketime ansilove iconv perl file

bash "$SOURCE_DIR/scripts/pictures" "$scratch/images" > pictures.out 2>&1
status=$?
[ "$status" = 0 ] || cat pictures.out >&2
check_eq "exit status of scripts/pictures" 0 "$status"

for screen in tallyx-progress tlyx-set-main tlyx-set-reset; do
  check_eq "$screen is one 80 x 25 screen in the PC font" \
    "PNG image data, 720 x 400, 4-bit colormap, non-interlaced" "$(file -b "$scratch/images/$screen.png")"
done
# The bulletin, whole: 80 columns, more rows than one screen.
size=$(file -b "$scratch/images/bulletin-ansi.png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
check_eq "the bulletin is 80 columns wide" 720 "${size% *}"
[ "${size#* }" -gt 400 ] 2> /dev/null || fail "the bulletin is not drawn whole: $size"
check_eq "pictures made" "bulletin-ansi.png tallyx-progress.png tlyx-set-main.png tlyx-set-reset.png" \
  "$(cd "$scratch/images" && echo *.png)"

for picture in "$scratch"/images/*.png; do
  committed="$SOURCE_DIR/docs/images/$(basename "$picture")"
  if ! cmp -s "$picture" "$committed"; then
    echo "note: docs/images/$(basename "$picture") differs from what the programs show now;" \
      "run scripts/pictures and commit the pictures if a screen changed"
  fi
done

finish
