# The zips a Windows sysop unpacks: one folder, TALLYX, whose programs are where EVENT.BAT
# calls them once the zip is unpacked to C:\; the manual pages as Windows text (plain ASCII,
# CR LF) made from the same pages, with the Windows parts in place of the Linux ones; the
# licence with CR LF line ends.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
command -v unzip > /dev/null || skip "unzip is missing"

for zip_name in Tallyx-1.0-win32.zip Tallyx-1.0-win64.zip; do
  zip="$windows_build/$zip_name"
  [ -f "$zip" ] || { fail "no $zip_name in $windows_build"; continue; }
  check_eq "the files of $zip_name" \
    "TALLYX/EVENT.BAT TALLYX/LICENSE.TXT TALLYX/TALLYX.EXE TALLYX/TALLYX.TXT TALLYX/TALLYX.XML TALLYX/TLYX-EVT.BAT TALLYX/TLYX-RPT.EXE TALLYX/TLYX-RPT.TXT TALLYX/TLYX-SET.EXE TALLYX/TLYX-SET.TXT TALLYX/TLYXWAIT.ASM TALLYX/TLYXWAIT.COM" \
    "$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
  rm -rf unpacked && mkdir unpacked && (cd unpacked && unzip -q "$zip")
  # Unpacked to C:\, the zip's folder is C:\TALLYX: where EVENT.BAT calls the programs.
  for program in TALLYX TLYX-RPT; do
    grep -q "^C:\\\\TALLYX\\\\$program.EXE " unpacked/TALLYX/EVENT.BAT ||
      fail "$zip_name: EVENT.BAT does not call C:\\TALLYX\\$program.EXE"
  done
  for text in TALLYX.TXT TLYX-RPT.TXT TLYX-SET.TXT LICENSE.TXT EVENT.BAT; do
    file="unpacked/TALLYX/$text"
    lines=$(wc -l < "$file")
    crlf=$(grep -c $'\r$' "$file")
    check_eq "$zip_name: lines of $text ended by CR LF" "$lines" "$crlf"
    check_eq "$zip_name: bytes of $text outside plain ASCII" "" "$(LC_ALL=C grep -n '[^[:print:][:space:]]' "$file" | head -3)"
  done
  for page in TALLYX TLYX-RPT TLYX-SET; do
    file="unpacked/TALLYX/$page.TXT"
    tr -d '\r' < "$file" > page.txt
    grep -q "^ON WINDOWS" page.txt || fail "$zip_name: $page.TXT has no ON WINDOWS section"
    grep -q "EVENT.BAT" page.txt || fail "$zip_name: $page.TXT does not name EVENT.BAT"
    for linux in cron /dev/null SIGTSTP /usr/share/doc tallyx-nightly UTF-8 iconv; do
      grep -qF -- "$linux" page.txt && fail "$zip_name: $page.TXT speaks of $linux: $(grep -F -- "$linux" page.txt | head -1)"
    done
    # Owners, groups and modes, the rotation tool, the devices, the runs as root and the
    # process a lock names are Linux's; the words of a phrase may lie on two lines.
    tr -s ' \n' '  ' < page.txt > flat.txt
    for linux in owner "group and" "and group" 0600 umask logrotate /dev/ FIFO "RUN AS ROOT" \
                 "as root" "held by process" /home/; do
      grep -qiF -- "$linux" flat.txt &&
        fail "$zip_name: $page.TXT speaks of $linux: $(grep -oiE -- ".{0,40}$linux.{0,40}" flat.txt | head -1)"
    done
  done
  grep -q "^LOG TEXTS" <(tr -d '\r' < unpacked/TALLYX/TALLYX.TXT) || fail "$zip_name: TALLYX.TXT has no LOG TEXTS"
  check_eq "$zip_name: LICENSE.TXT is LICENSE" "$(cat "$E2E_DIR/../../LICENSE")" "$(tr -d '\r' < unpacked/TALLYX/LICENSE.TXT)"
done

finish
