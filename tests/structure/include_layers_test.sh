#!/usr/bin/env bash
# Each program's folder includes only its own headers, record/ and common/; record/ includes
# no program; common/ includes neither a program nor record/.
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

forbid reporter creator setup
forbid creator reporter setup
forbid setup reporter creator
forbid record reporter creator setup
forbid common reporter creator setup record

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "every folder includes only what it may"
