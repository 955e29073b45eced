#!/usr/bin/env bash
# No terminal injection: the real TALLYX counts a log whose lines hold ESC, CSI and OSC
# sequences, BEL, BS, NUL, DEL, form feed and C1 bytes. What it sends to the terminal may hold
# no control byte but those of its own sequences: cursor positions, colours, the clear.
source "$E2E_LIB"
need faketime script perl

{
  printf 'Ann at 2400 BAUD Fri, 21:15 \033]0;owned\007\033[2J\033[31mred\r\n'
  printf 'evil \033]8;;http://x\033\\link\033]8;;\033\\ \033P+q\033\\ \033[?1049h\033[6n\r\n'
  printf 'bell\007 back\010\010space nul\000byte del\177 ff\014 vt\013 so\016si\017\r\n'
  printf 'c1 \233""31m \235""0;t\234 \220""x\234 8bit\r\n'
  printf 'UPLOADED X.ZIP \033[5mZMODEM\033[0m\r\n'
} > ACTIVITY.LOG
: > Tallyx.dat  # a new installation's record, which is there: nothing to say of it
# On a terminal of its own: only a terminal gets the screen's sequences.
PTY_CLOCK="@2026-12-22 21:05:00 x20" on_pty sent.bin "$TALLYX" ACTIVITY.LOG
check_eq "exit status" 0 "$(cat pty.status)"
check_eq "nothing on standard error" "" "$(cat pty.errors)"

# Take away the program's own sequences; nothing but text, CR and LF may remain.
perl -0777 -ne '
  s/\e\[[0-9;]*[HJm]//g;
  my $left = () = /[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]/g;
  my $c1 = () = /\xc2[\x80-\x9f]/g;
  print "$left $c1\n";
' sent.bin > controls.txt
check_eq "control bytes left once the program's own sequences are taken away (C0+DEL, C1)" "0 0" "$(cat controls.txt)"

# The log's control bytes reached the screen as the PC's glyphs: ESC an arrow, BEL a dot, BS
# a square, DEL a house (only the cells that changed are sent, so the later lines come in parts).
grep -qF "←]0;owned•←[2J←[31mred" sent.bin || fail "the first line is not shown as glyphs"
grep -qF "◘" sent.bin && grep -qF "•" sent.bin && grep -qF "⌂" sent.bin || fail "BEL and BS are not shown as glyphs"

# And the line still counted as what it says.
"$RECORD_DUMP" > record.txt
check_eq "the log-on counted" "Logons2400 1" "$(grep '^Logons2400 ' record.txt)"
check_eq "the upload counted" "UploadsTotal 1" "$(grep '^UploadsTotal ' record.txt)"
check_eq "its protocol too" "ZmodemUp 1" "$(grep '^ZmodemUp ' record.txt)"

finish
