#!/usr/bin/env bash
# The lines a change touches are laid out as .clang-format says. The change is what lies
# between the merge base with main and the work tree; on main itself, or where there is no
# main, it is the last commit. Lines nobody touched are left as they are.
set -uo pipefail
cd "${SOURCE_DIR:?}"

skip() { echo "SKIPPED: $*"; exit 77; }

command -v git > /dev/null || skip "git is not installed"
format_diff=$(command -v clang-format-diff || command -v clang-format-diff-14 || true)
[ -n "$format_diff" ] || skip "clang-format-diff is not installed (Debian package clang-format)"
command -v clang-format > /dev/null || skip "clang-format is not installed"
git rev-parse --git-dir > /dev/null 2>&1 || skip "not a git checkout"

head=$(git rev-parse HEAD)
base=""
for branch in main origin/main; do
  if candidate=$(git merge-base HEAD "$branch" 2> /dev/null) && [ "$candidate" != "$head" ]; then
    base=$candidate
    break
  fi
done
if [ -z "$base" ]; then
  base=$(git rev-parse --verify --quiet HEAD~1) || skip "no merge base with main and no earlier commit"
fi

changes=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h')
if [ -z "$changes" ]; then
  echo "no C++ lines changed since $(git rev-parse --short "$base")"
  exit 0
fi
wrong=$(printf '%s\n' "$changes" | "$format_diff" -p1 -style=file)
if [ -n "$wrong" ]; then
  echo "FAIL: lines changed since $(git rev-parse --short "$base") differ from .clang-format:" >&2
  printf '%s\n' "$wrong" >&2
  exit 1
fi
echo "the lines changed since $(git rev-parse --short "$base") are formatted"
