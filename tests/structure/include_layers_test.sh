#!/usr/bin/env bash
# The folders stand in layers, each including only its own headers and those below it:
#   common/    the text helpers
#   platform/  the machine: disk, clock, files, command line (posix/ and win32/ its two sides)
#   console/   the screen, keyboard and speaker, the frame of a main (posix/ and win32/ too)
#   record/    the record's fields and layout, above common/ alone
#   store/     the programs' files beside the record, above record/ and platform/
#   counting/  the engine TALLYX counts a log with, above record/ and platform/
#   reporter/, creator/, setup/  the three programs, none including another
# A platform's side never includes the other side.
set -uo pipefail
cd "${SOURCE_DIR:?}"

failures=0
# usage: forbid FOLDER INCLUDED-FOLDER...
forbid() {
  local folder=$1; shift
  local included
  for included in "$@"; do
    local found
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$included/" "$folder" \
      --include='*.cpp' --include='*.h')
    if [ -n "$found" ]; then
      echo "FAIL: $folder/ includes $included/:" >&2
      echo "$found" >&2
      failures=$((failures + 1))
    fi
  done
}

programs="reporter creator setup"
forbid reporter creator setup
forbid creator reporter setup
forbid setup reporter creator
forbid store console counting $programs
forbid counting console store $programs
forbid record platform console store counting $programs
forbid console record store counting $programs
forbid platform console record store counting $programs
forbid common platform console record store counting $programs
for room in platform console; do
  forbid "$room/posix" platform/win32 console/win32
  forbid "$room/win32" platform/posix console/posix
done

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "every folder includes only what it may"
