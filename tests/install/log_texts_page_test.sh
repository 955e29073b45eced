# The LOG TEXTS of the installed page, as man shows them in a terminal of 80 and of 100
# columns: a quoted text is what a line must hold, leading blanks and hyphens included, so
# the page never breaks a line inside one, nor right behind its opening quote.
source "$E2E_LIB"
need man groff

page="$BUILD_DIR/man/TALLYX.1"
[ -f "$page" ] || fail "no page $page in the build"
texts_at() {  # texts_at COLUMNS: the section's lines as man renders them that wide
  MANWIDTH=$1 man -l "$page" 2> /dev/null |
    sed -n '/^LOG TEXTS$/,/^EXIT STATUS$/p'
}
for columns in 80 100 72 132; do
  texts_at "$columns" > "section-$columns.txt"
  [ -s "section-$columns.txt" ] || { fail "$columns columns: no LOG TEXTS section"; continue; }
  # Every opening quote has its closing one on the same line.
  check_eq "$columns columns: lines that end inside a quoted text" "" \
    "$(grep -n '“[^”]*$' "section-$columns.txt" | head -5)"
  check_eq "$columns columns: lines that begin inside a quoted text" "" \
    "$(grep -n '^[^“]*”' "section-$columns.txt" | head -5)"
done
# The same texts whatever the width: none is cut or lost by the breaking.
for columns in 100 72 132; do
  check_eq "the quoted texts at $columns columns are those at 80" \
    "$(grep -o '“[^”]*”' section-80.txt)" "$(grep -o '“[^”]*”' "section-$columns.txt")"
done
grep -qF '“ YMODEM”' section-80.txt || fail "80 columns: no “ YMODEM” with its leading blank"
grep -qF '“KERMIT”' section-100.txt || fail "100 columns: no “KERMIT”"

finish
