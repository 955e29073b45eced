#!/usr/bin/env bash
# What the Windows zips carry for a board in DOSBox: the scheduled task that runs EVENT.BAT
# (well-formed, running the EVENT.BAT of the zip's folder TALLYX with cmd), and the event batch
# that asks a host with TLYXWAIT.COM, the program being the shipped one, all with CR LF.
source "$E2E_LIB"
source "$E2E_DIR/../windows/windows_lib.sh"
need python3

for zip in "$windows_build"/Tallyx-1.0-win32.zip "$windows_build"/Tallyx-1.0-win64.zip; do
  [ -f "$zip" ] || { fail "no $zip: run scripts/build-windows"; continue; }
  name=$(basename "$zip" .zip)
  rm -rf unpacked && mkdir unpacked
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" unpacked
  for file in EVENT.BAT TALLYX.XML TLYX-EVT.BAT TLYXWAIT.COM TLYXWAIT.ASM; do
    [ -f "unpacked/TALLYX/$file" ] || fail "$name lacks $file"
  done
  cmp -s "unpacked/TALLYX/TLYXWAIT.COM" "$E2E_DIR/../../nightly/TLYXWAIT.COM" || fail "$name: TLYXWAIT.COM is not the shipped one"
  for file in EVENT.BAT TALLYX.XML TLYX-EVT.BAT TLYXWAIT.ASM; do
    [ "$(tr -cd '\n' < "unpacked/TALLYX/$file" | wc -c)" = "$(grep -c $'\r$' "unpacked/TALLYX/$file")" ] \
      || fail "$name: $file has a line without CR LF"
  done
  check_eq "$name: the task runs EVENT.BAT with cmd" 'C:\Windows\System32\cmd.exe|/C C:\TALLYX\EVENT.BAT|C:\TALLYX' \
    "$(python3 -c '
import sys, xml.etree.ElementTree as tree
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
task = tree.parse(sys.argv[1]).getroot()
run = task.find("t:Actions/t:Exec", ns)
print("|".join(run.find("t:" + part, ns).text for part in ("Command", "Arguments", "WorkingDirectory")))
' "unpacked/TALLYX/TALLYX.XML")"
done
finish
