#!/usr/bin/env bash
# What a careless sysop or another user of the machine puts beside the programs' files: a
# link planted where the new record is made, a bulletin path that is the statistics file
# itself, a name in other capitals. Nothing may be written through a planted link, the
# statistics never take the place of a bulletin, and a report names the file as found.
source "$E2E_LIB"

stamped_record original.dat
printf 'kept behind the record' >> original.dat
printf '18:12 TOM BAKER (AKRON, OH) LOGGED ON AT 2400 BAUD  FRI, 12-16-94\r\n' > original.log
printf 'root:x:0:0:root:/root:/bin/bash\n' > original.passwd
listing() { find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }

# A link planted under the name the new record might be made under, by either writer: the
# record is made in a file of its own, the link's target keeps every byte, Tallyx.dat stays
# a plain file.
for program in TALLYX TLYX-SET; do
  for planted in Tallyx.dat.new Tallyx.dat.1.new; do
    mkdir work && cd work
    cp ../original.dat Tallyx.dat; cp ../original.log ACTIVITY.LOG; cp ../original.passwd passwd
    ln -s passwd "$planted"
    if [ "$program" = TALLYX ]; then
      fixed_clock "2026-12-22 21:05:00" "$TALLYX" ACTIVITY.LOG > /dev/null 2> errors.out
    else
      printf 'Piped board\r\033\033[21~' | fixed_clock "2026-12-22 21:05:00" "$TLYX_SET" > /dev/null 2> errors.out
    fi
    check_eq "$program beside $planted: exit status" 0 $?
    check_eq "$program beside $planted: nothing on standard error" "" "$(cat errors.out)"
    check_eq "$program beside $planted: the link's target" "" "$(cmp passwd ../original.passwd 2>&1)"
    [ -L Tallyx.dat ] && fail "$program beside $planted: Tallyx.dat became a link"
    cmp -s Tallyx.dat ../original.dat && fail "$program beside $planted: the record was not saved"
    check_eq "$program beside $planted: the bytes behind the record" "kept behind the record" \
      "$(tail -c 22 Tallyx.dat)"
    check_eq "$program beside $planted: the link is left alone" "passwd" "$(readlink "$planted")"
    logs_lock=""; [ "$program" = TALLYX ] && logs_lock="Tallylog.lck "
    resume_point=""; [ "$program" = TALLYX ] && resume_point=" Tallyx.pos"  # the log's resume point
    history=""; [ "$program" = TALLYX ] && history="Tallyx.hst "  # the board's history
    check_eq "$program beside $planted: no other file (the lock files beside the record are theirs)" \
      "ACTIVITY.LOG ${logs_lock}Tallyx.dat $planted ${history}Tallyx.lck${resume_point} errors.out passwd" \
      "$(listing)"
    cd .. && rm -rf work
  done
done

# The statistics file named as the bulletin, in other capitals or through a link: refused
# before anything is written, with one line that says why.
for bulletin in tallyx.dat TALLYX.DAT ./Tallyx.dat STATS.LNK HARD.LNK; do
  mkdir work && cd work
  cp ../original.dat Tallyx.dat
  ln -s Tallyx.dat stats.lnk
  ln Tallyx.dat hard.lnk
  found=$(case "$bulletin" in tallyx.dat | TALLYX.DAT) echo Tallyx.dat ;; ./*) echo "$bulletin" ;;
          *) echo "$bulletin" | tr 'A-Z' 'a-z' ;; esac)
  fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" "A/$bulletin" > /dev/null 2> errors.out
  check_eq "TLYX-RPT A/$bulletin: exit status" 2 $?
  check_eq "TLYX-RPT A/$bulletin: the report" "TLYX-RPT: cannot write $found: it is the statistics file" \
    "$(cat errors.out)"
  check_eq "TLYX-RPT A/$bulletin: the statistics" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
  check_eq "TLYX-RPT A/$bulletin: no other file" "Tallyx.dat errors.out hard.lnk stats.lnk" "$(listing)"
  cd .. && rm -rf work
done

# A report names the file that was tried, as found on the disk, not the command line's
# capitals (a link to a full disk is written through, where it lies).
mkdir work && cd work
cp ../original.dat Tallyx.dat
mkdir bbs && ln -s /dev/full bbs/full.scr
fixed_clock "2026-12-22 21:05:00" "$TLYX_RPT" A/bbs/full.scr > /dev/null 2> errors.out
check_eq "a full disk: exit status" 2 $?
check_eq "a full disk: the report" "TLYX-RPT: cannot write bbs/full.scr: error 28 (No space left on device)" \
  "$(cat errors.out)"
check_eq "a full disk: no other file" "Tallyx.dat bbs bbs/full.scr errors.out" "$(listing)"
cd .. && rm -rf work

finish
