#!/usr/bin/env bash
# The programs run by an ordinary user, as a board's own account runs them: a record he may
# only read still gives a bulletin, a bulletin he may not write is refused as it always was,
# and a directory he may not create files in, around files he may write, has them written
# where they lie. And root's runs leave the user's files his. Needs root, to make the files
# and to become the user (setpriv).
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run the programs as another user"
command -v setpriv > /dev/null || skip "setpriv is not installed"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }

other_users_fixture
listing() { find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }
own() { chown "$user:$group" "$@"; }

# A record the user may read but not write, in his own directory.
mkdir readonly && own readonly && cd readonly
install -m 644 ../original.dat Tallyx.dat
as_user ../bin-TLYX-RPT B/BULL3.TXT > /dev/null 2> errors.out
check_eq "a read-only record: exit status" 0 $?
check_eq "a read-only record: nothing on standard error" "" "$(cat errors.out)"
check_eq "a read-only record: the bulletin" 145 "$(tr -cd '\n' < BULL3.TXT | wc -c)"
check_eq "a read-only record: unchanged" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"

# A bulletin he may not write: refused, not replaced behind its owner's back.
printf 'protected\r\n' > OLD.TXT && own OLD.TXT && chmod 444 OLD.TXT
as_user ../bin-TLYX-RPT B/OLD.TXT > /dev/null 2> errors.out
check_eq "a write-protected bulletin: exit status" 2 $?
check_eq "a write-protected bulletin: the report" "TLYX-RPT: cannot open OLD.TXT: error 13 (Permission denied)" \
  "$(cat errors.out)"
check_eq "a write-protected bulletin: unchanged" "$(printf 'protected\r\n' | od -c)" "$(od -c < OLD.TXT)"
check_eq "a write-protected bulletin: no other file" "BULL3.TXT OLD.TXT Tallyx.dat errors.out" "$(listing)"
cd ..

# A directory of root's around files the user may write: written in place.
mkdir shut && cd shut
install -m 644 -o "$user" -g "$group" ../original.dat Tallyx.dat
install -m 644 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
install -m 644 -o "$user" -g "$group" /dev/null BULL3.TXT
install -m 644 -o "$user" -g "$group" /dev/null errors.out
as_user ../bin-TALLYX ACTIVITY.LOG > /dev/null 2> errors.out
check_eq "TALLYX in a shut directory: exit status" 0 $?
cmp -s Tallyx.dat ../original.dat && fail "TALLYX in a shut directory: nothing counted"
as_user ../bin-TLYX-RPT B/BULL3.TXT > /dev/null 2>> errors.out
check_eq "TLYX-RPT in a shut directory: exit status" 0 $?
check_eq "TLYX-RPT in a shut directory: the bulletin" 145 "$(tr -cd '\n' < BULL3.TXT | wc -c)"
# No journal there, so no history that could be kept exactly once: said in one line.
check_eq "in a shut directory: only the missing history said" \
  "TALLYX: no history kept: this directory takes no new file, so Tallyx.hst could not be kept exactly once" \
  "$(cat errors.out)"
as_user ../bin-TLYX-RPT B/NEW.TXT > /dev/null 2> errors.out
check_eq "a new bulletin in a shut directory: exit status" 2 $?
check_eq "a new bulletin in a shut directory: the report" \
  "TLYX-RPT: cannot open NEW.TXT: error 13 (Permission denied)" "$(cat errors.out)"
check_eq "in a shut directory: no other file" "ACTIVITY.LOG BULL3.TXT Tallyx.dat errors.out" "$(listing)"
cd ..

# Root replacing the user's files in a directory of root's: they stay his, with their
# permissions. (In his own directory a run as root refuses: tests/faults/root_run_test.sh.)
mkdir his && cd his
install -m 600 -o "$user" -g "$group" ../original.dat Tallyx.dat
install -m 600 -o "$user" -g "$group" ../original.log ACTIVITY.LOG
install -m 640 -o "$user" -g "$group" /dev/null BULL3.TXT
../bin-TALLYX ACTIVITY.LOG > /dev/null; check_eq "root's TALLYX: exit status" 0 $?
../bin-TLYX-RPT B/BULL3.TXT > /dev/null; check_eq "root's TLYX-RPT: exit status" 0 $?
check_eq "root's runs: owners and permissions" \
  "600 $user:$group Tallyx.dat|640 $user:$group BULL3.TXT" \
  "$(stat -c '%a %u:%g %n' Tallyx.dat)|$(stat -c '%a %u:%g %n' BULL3.TXT)"
check_eq "root's runs: the bulletin" 145 "$(tr -cd '\n' < BULL3.TXT | wc -c)"
cd ..

finish
