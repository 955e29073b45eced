# usage: sample_counts_test.sh CLASSIFY LOG EXPECTED_COUNTS
# The counters tallyx-classify prints for LOG, in any order, must be those of EXPECTED_COUNTS.
set -eu
LC_ALL=C
export LC_ALL
counted=$("$1" "$2" 2>/dev/null | sort)
expected=$(sort "$3")
if [ "$counted" != "$expected" ]; then
  printf 'counters differ (expected, then counted):\n' >&2
  printf '%s\n' "$expected" > "${TMPDIR:-/tmp}/expected.$$"
  printf '%s\n' "$counted" | diff -u "${TMPDIR:-/tmp}/expected.$$" - >&2 || true
  rm -f "${TMPDIR:-/tmp}/expected.$$"
  exit 1
fi
echo "counters equal the hand-worked ones"
