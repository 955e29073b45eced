@ECHO OFF
REM The board's nightly event for Tallyx: count what the board wrote to its activity
REM log since the last run, then rewrite the ANSI and the ASCII statistics bulletin
REM from the new counts. Call it from the board's event batch, or schedule it.
REM
REM The programs are in C:\TALLYX\, where the zip's folder TALLYX lands when the
REM zip is unpacked to the root of drive C.
REM
REM Change the drive, the directories and the four paths below for your board. It
REM runs in CMD.EXE, and in the COMMAND.COM of a board under the NTVDM of a 32-bit
REM Windows, which hands the Windows programs to Windows. Not inside DOSBox, which runs
REM DOS programs only: for a board in DOSBox the Task Scheduler runs this batch on
REM Windows at the event's time (TALLYX.XML), and on a Linux host the board's event asks
REM the host with TLYX-EVT.BAT.
REM
REM The programs draw their screens on the console; here they go to NUL, which a
REM nightly event has no use for. Errors still show, and the batch stops at the
REM first program that fails (ERRORLEVEL 2: a file operation failed).

REM All three programs use Tallyx.dat in the current directory.
C:
CD \WILDCAT\STATS

C:\TALLYX\TALLYX.EXE C:\WILDCAT\ACTIVITY.LOG > NUL
IF ERRORLEVEL 1 GOTO FAILED
C:\TALLYX\TLYX-RPT.EXE A/C:\WILDCAT\BULLETIN\BULL3.SCR > NUL
IF ERRORLEVEL 1 GOTO FAILED
C:\TALLYX\TLYX-RPT.EXE B/C:\WILDCAT\BULLETIN\BULL3.TXT > NUL
IF ERRORLEVEL 1 GOTO FAILED
GOTO DONE

:FAILED
ECHO Tallyx: the nightly event stopped at the program above.

:DONE
REM Back to the board's directory, where the board's own event batch goes on.
CD \WILDCAT
