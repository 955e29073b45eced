#!/usr/bin/env bash
# The Windows programs depend on nothing but Windows itself: no DLL of MinGW's beside them,
# and the 32-bit ones import only what Windows 7 has (windows7-imports.txt, each function
# looked up in Windows 7's KERNEL32.DLL and MSVCRT.DLL).
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
command -v objdump > /dev/null || skip "objdump is missing (package binutils)"

allowed="$E2E_DIR/../windows/windows7-imports.txt"
imports() {  # the "DLL function" pairs of a program's import table
  objdump -p "$1" | awk '/DLL Name:/ { dll = $3; next }
    dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll " " $3 }'
}
for arch in "${windows_architectures[@]}"; do
  for program in TALLYX TLYX-RPT TLYX-SET; do
    exe="$(windows_bin "$arch")/$program.EXE"
    dlls=$(imports "$exe" | cut -d' ' -f1 | sort -u | tr '\n' ' ')
    check_eq "$arch $program: DLLs" "KERNEL32.dll msvcrt.dll " "$dlls"
    [ "$arch" = i686 ] || continue
    unknown=$(imports "$exe" | sort -u | grep -vxFf <(grep -v '^#' "$allowed") || true)
    [ -z "$unknown" ] || fail "$arch $program imports what is not known to be in Windows 7: $unknown"
    # The oldest system the image says it runs on: NT 4 / Windows 7 or older.
    major=$(objdump -p "$exe" | awk '/MajorOSystemVersion/ { print $2 }')
    [ "$major" -le 6 ] || fail "$arch $program asks for Windows $major"
  done
done
finish
