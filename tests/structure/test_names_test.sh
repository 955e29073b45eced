# The names CTest gives the tests say what each tests and are the same in every build: a
# parameterised test's cases are named by their table (tests/support/case_names.h), never
# by a value printed as its bytes ("4-byte object <00-00 00-00>", pointers among them), a
# "# GetParam() = ..." behind the name, or their number alone; and a name fits a line.
source "$E2E_LIB"
need ctest

ctest --test-dir "$BUILD_DIR" -N | sed -n 's/^ *Test *#[0-9]*: //p' > names.txt
cases=$(grep -c / names.txt)
[ "$cases" -ge 300 ] || fail "only $cases cases of parameterised tests listed: $(head -3 names.txt)"
check_eq "names of other characters than letters, digits and _ . / -" "" "$(grep -vE '^[A-Za-z0-9_./-]+$' names.txt | head -5)"
check_eq "cases named by their number" "" "$(grep -E '/[0-9]+$' names.txt | head -5)"
check_eq "names longer than 120 characters" "" "$(awk 'length > 120' names.txt | head -5)"
# Cases as their tables name them, worked out from the tables' rows.
for name in Modes/EntryReports.BulletinReportsListTheFirstHighestBulletinEntries/Ascii \
            Examples/DayNumbers.AreOrdinalsPlus336/01_01_1994 \
            EdgeCases/PeriodDays.CountFromTheStartDateAndNeverBelowOne/01_01_1994_from_x00x00x00x00x00x00x00x00x00x00 \
            Examples/MaskFormatting.WritesTheNumberAsTheMaskSays/NNN_NN_99_996 \
            Limits/EntryCounts.RowsAndPairsFollowTheHighestNumberUpToTheRecordsLast/doors_highest_32767 \
            Examples/BarLengths.TheLargestCountGetsTheWidth/1_2_3_4_in_50 \
            Tails/Commands.NeedASwitchAndAPath/a_x84x94x81_scr_6 \
            SpeedTable/Classification.ChangesExactlyTheCountersOfTheLine/Ann_Lee_connected_at_4800_BPS \
            Terminals/KeyDecoding.GivesThePcKeys/plain_characters \
            Reports/SkipRules.LeaveOutWholeReportsSeparatorsIncluded/all; do
  grep -qxF "$name" names.txt || fail "no test named $name"
done
finish
