#!/usr/bin/env bash
# A run as root among other users' files, as cron runs the nightly script: a directory that
# another user or group may write is refused before anything is written, with one line that
# says how to run as its owner; a link that another user planted in a shared (sticky)
# directory is never followed; a hostile user racing the replacement of a file changes no
# file outside the directory. Needs root, and a second user (setpriv).
source "$E2E_LIB"

[ "$(id -u)" = 0 ] || skip "needs root, to run the programs as root among another user's files"
command -v setpriv > /dev/null || skip "setpriv is not installed"
user=$(id -u nobody 2> /dev/null) || skip "there is no user nobody"
group=$(id -g nobody)
user_name=$(id -un nobody)
group_name=$(id -gn nobody)
as_user() { setpriv --reuid="$user" --regid="$group" --clear-groups "$@"; }

other_users_fixture
printf 'last night\r\n' > original.scr
head -c 54 /dev/urandom > original.secret
listing() { find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'; }
# run PROGRAM ARGUMENT: as root, its status and standard error in $status and errors.out.
run() {
  case $1 in
    TALLYX) "$scratch/bin-TALLYX" --no-pause "$2" > /dev/null 2> errors.out ;;
    TLYX-RPT) "$scratch/bin-TLYX-RPT" "$2" > /dev/null 2> errors.out ;;
    TLYX-SET) printf 'Piped board\r\033\033[21~' | "$scratch/bin-TLYX-SET" > /dev/null 2> errors.out ;;
  esac
  status=$?
}
argument_of() { case $1 in TALLYX) echo ACTIVITY.LOG ;; TLYX-RPT) echo A/BULL3.SCR ;; *) echo ;; esac; }
# The command line run() types, as a refusal's suggestion gives it back.
typed_of() { case $1 in TALLYX) echo "TALLYX --no-pause $2" ;; *) echo "$1${2:+ $2}" ;; esac; }
lay_out() {  # the board's files in the current directory, owned by OWNER
  install -m 644 -o "$1" -g "$1" ../original.dat Tallyx.dat
  install -m 644 -o "$1" -g "$1" ../original.log ACTIVITY.LOG
  install -m 644 -o "$1" -g "$1" ../original.scr BULL3.SCR
}
unchanged() {  # what: the board's files as they were, and no other file
  check_eq "$1: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
  check_eq "$1: the log" "" "$(cmp ACTIVITY.LOG ../original.log 2>&1)"
  check_eq "$1: the bulletin" "" "$(cmp BULL3.SCR ../original.scr 2>&1)"
  check_eq "$1: no other file" "ACTIVITY.LOG BULL3.SCR Tallyx.dat errors.out" "$(listing)"
}

# A directory that another user or group may write: refused, nothing written, one line
# that names the directory, its owner and how to run as them.
directories=("$user $group 0755|its owner $user_name|as its owner: runuser -u $user_name --"
             "0 $group 2775|the group $group_name|as a member of that group: runuser -u USER -g $group_name --"
             "0 0 0777|every user|as the board's user: runuser -u USER --")
for directory in "${directories[@]}"; do
  IFS='|' read -r owner who how <<< "$directory"
  read -r uid gid mode <<< "$owner"
  for program in TALLYX TLYX-RPT TLYX-SET; do
    what="root's $program in a directory of mode $mode owned by $uid:$gid"
    mkdir work && chown "$uid:$gid" work && chmod "$mode" work && cd work
    lay_out 0
    argument=$(argument_of "$program")
    run "$program" "$argument"
    check_eq "$what: exit status" 5 "$status"
    check_eq "$what: the report" \
      "$program: the current directory may be written by $who (owner $(id -un "$uid"), group $(getent group "$gid" | cut -d: -f1), mode $mode), which a run as root does not work in; run $how $(typed_of "$program" "$argument"); nothing was written" \
      "$(cat errors.out)"
    unchanged "$what"
    cd .. && rm -rf work
  done
done

# The line keeps every word typed, the options too, each quoted for the shell where needed
# (a path's blanks, trailing ones too): copied into a shell, it is the same command line.
# program|the words typed, one a line|the command the line suggests
typed_cases=("TALLYX|--no-pause
--threads
4
my log |TALLYX --no-pause --threads 4 'my log '"
             "TALLYX|--
--odd name.log|TALLYX -- '--odd name.log'"
             "TLYX-RPT|--
a/it's here.scr|TLYX-RPT -- 'a/it'\\''s here.scr'"
             "TLYX-SET|ignored
two words|TLYX-SET ignored 'two words'")
for case in "${typed_cases[@]}"; do
  IFS='|' read -r -d '' program typed suggested <<< "$case"
  suggested=${suggested%$'\n'}
  mapfile -t words <<< "$typed"
  what="root's [$suggested] in the other user's directory"
  mkdir work && chown "$user:$group" work && cd work
  lay_out 0
  "$scratch/bin-$program" "${words[@]}" > /dev/null 2> errors.out < /dev/null
  check_eq "$what: exit status" 5 "$?"
  check_eq "$what: the report" \
    "$program: the current directory may be written by its owner $user_name (owner $user_name, group $group_name, mode 0755), which a run as root does not work in; run as its owner: runuser -u $user_name -- $suggested; nothing was written" \
    "$(cat errors.out)"
  line=$(sed -e "s/.*runuser -u $user_name -- //" -e 's/; nothing was written$//' errors.out)
  eval "set -- $line"
  check_eq "$what: the shell reads the words back as typed" \
    "$(printf '[%s]' "$program" "${words[@]}")" "$(printf '[%s]' "$@")"
  unchanged "$what"
  cd .. && rm -rf work
done

# The log or the bulletin in the other user's directory, the record in root's.
mkdir work board && chown "$user:$group" board && cd work
cp ../original.dat Tallyx.dat
install -m 644 -o "$user" -g "$group" ../original.log ../board/ACTIVITY.LOG
install -m 644 -o "$user" -g "$group" ../original.scr ../board/BULL3.SCR
run TALLYX ../board/ACTIVITY.LOG
check_eq "a log in another user's directory: exit status" 5 "$status"
check_eq "a log in another user's directory: the report" \
  "TALLYX: ../board may be written by its owner $user_name (owner $user_name, group $group_name, mode 0755), which a run as root does not work in; run as its owner: runuser -u $user_name -- TALLYX --no-pause ../board/ACTIVITY.LOG; nothing was written" \
  "$(cat errors.out)"
run TLYX-RPT B/../BOARD/BULL3.SCR
check_eq "a bulletin in another user's directory: exit status" 5 "$status"
check_eq "a bulletin in another user's directory: the report" \
  "TLYX-RPT: ../board may be written by its owner $user_name (owner $user_name, group $group_name, mode 0755), which a run as root does not work in; run as its owner: runuser -u $user_name -- TLYX-RPT B/../BOARD/BULL3.SCR; nothing was written" \
  "$(cat errors.out)"
check_eq "in another user's directory: the log" "" "$(cmp ../board/ACTIVITY.LOG ../original.log 2>&1)"
check_eq "in another user's directory: the bulletin" "" "$(cmp ../board/BULL3.SCR ../original.scr 2>&1)"
check_eq "in another user's directory: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
check_eq "in another user's directory: no other file" "Tallyx.dat errors.out" "$(listing)"
# Run as the owner, as the line says: it works.
cd ../board && cp ../original.dat Tallyx.dat && chown "$user:$group" Tallyx.dat
as_user ../bin-TALLYX --no-pause ACTIVITY.LOG > /dev/null 2> ../errors.out
check_eq "run as the directory's owner: exit status" 0 $?
check_eq "run as the directory's owner: nothing on standard error" "" "$(cat ../errors.out)"
cd .. && rm -rf work board errors.out

# Links planted by another user. In his own directory the run is refused as above; in a
# shared directory with the sticky bit (root's, where everyone may make files) the run
# follows no link of his: refused before anything is written, the target untouched.
for planted in "Tallyx.dat ../secret" "Tallyx.jnl ../secret" "Tallyx.lck ../secret" \
               "BULL3.SCR ../secret" "Tallyx.dat ../made-by-root"; do
  read -r name target <<< "$planted"
  for program in TALLYX TLYX-RPT TLYX-SET; do
    what="root's $program beside a link $name -> $target of the other user's"
    install -m 600 original.secret secret
    mkdir shared && chmod 1777 shared && cd shared
    cp ../original.dat Tallyx.dat; cp ../original.log ACTIVITY.LOG; cp ../original.scr BULL3.SCR
    rm -f "$name"
    as_user ln -s "$target" "$name"
    run "$program" "$(argument_of "$program")"
    uses=yes
    # Every program looks at every own name first; only TLYX-RPT has a bulletin.
    case $program/$name in TLYX-SET/BULL3.SCR | TALLYX/BULL3.SCR) uses=no ;; esac
    if [ "$uses" = yes ]; then
      check_eq "$what: exit status" 5 "$status"
      check_eq "$what: the report" \
        "$program: $name is a symbolic link made by $user_name in the current directory, which is not theirs; a run as root follows no such link" \
        "$(cat errors.out)"
    fi
    if [ "$uses" = yes ]; then
      check_eq "$what: the log" "" "$(cmp ACTIVITY.LOG ../original.log 2>&1)"
      [ "$name" = Tallyx.dat ] || check_eq "$what: the record" "" "$(cmp Tallyx.dat ../original.dat 2>&1)"
    fi
    check_eq "$what: the target" "" "$(cmp ../secret ../original.secret 2>&1)"
    check_eq "$what: the target's permissions" "600 0:0" "$(stat -c '%a %u:%g' ../secret)"
    [ -e ../made-by-root ] && fail "$what: the dangling link's target was made" && rm -f ../made-by-root
    cd .. && rm -rf shared
  done
done

# The racer: another user watching a directory he may write, swapping each new temporary
# file for a link to a file of root's the moment it appears, 20 tries a program. No file
# outside the directory changes, and no link takes the record's or the bulletin's place.
if command -v inotifywait > /dev/null || [ -x /usr/bin/python3 ]; then
  cp "$E2E_DIR/../faults/link_racer.py" racer.py && chmod 755 racer.py
  for program in TALLYX TLYX-RPT; do
    install -m 600 original.secret secret
    mkdir race && chown "$user:$group" race && cd race
    lay_out "$user"
    as_user /usr/bin/python3 ../racer.py "$PWD" "$scratch/secret" 60 > ../racer.out 2>&1 &
    racer=$!
    for _ in $(seq 50); do grep -q watching ../racer.out 2> /dev/null && break; sleep 0.1; done
    for try in $(seq 20); do
      run "$program" "$(argument_of "$program")"
      [ -L Tallyx.dat ] || [ -L BULL3.SCR ] && { fail "$program, try $try: a link took a file's place"; break; }
      rm -f ./*.away
    done
    kill "$racer" 2> /dev/null; wait "$racer" 2> /dev/null
    check_eq "the racer against $program: the file outside" "" "$(cmp ../secret ../original.secret 2>&1)"
    check_eq "the racer against $program: its permissions" "600 0:0" "$(stat -c '%a %u:%g' ../secret)"
    cd .. && rm -rf race
  done
fi

finish
