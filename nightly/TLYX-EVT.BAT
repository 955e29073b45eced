@ECHO OFF
REM The board's nightly event for Tallyx, for a board in DOSBox on a Linux host. DOSBox
REM runs no Linux program, so the batch asks the host: it writes the request file
REM TALLYX.REQ into the board's directory, where the host's systemd unit
REM tallyx-nightly@.path sees it and runs tallyx-nightly (the count and both bulletins)
REM as the board's user, then removes the file. While it works, the host rewrites the
REM file every second. The batch waits until the file is gone, as long as it changes:
REM TLYXWAIT below gives up when it has not changed for 600 seconds (the host did not
REM answer, or stopped), and after 7200 seconds (two hours) however busy the host is, so
REM that a long count cannot keep the board down; it goes back to the board either way.
REM A paced count takes 0.11 s a line: two hours are some 65,000 lines. Make a first count
REM of a log of years on the host, with TALLYX --no-pause, before the first night.
REM Call it from the board's event batch: CALL C:\TALLYX\TLYX-EVT.BAT
REM
REM ERRORLEVEL afterwards: 0 the host has counted (the bulletins are new); 1 no answer in
REM time, the request taken back and the count left to the next night, which counts both
REM days; 2 TLYXWAIT.COM was given a bad time; 3 the host was still counting after two
REM hours: the board goes on while it finishes, and the bulletins are new once it is done.
REM Where TLYXWAIT.COM is missing the batch says so and asks nothing; no program sets the
REM errorlevel then. It runs in DOSBox's shell and in COMMAND.COM.
REM
REM Change the drive, the board's directory and the place of TLYXWAIT.COM for your board.

C:
CD \WILDCAT
IF NOT EXIST C:\TALLYX\TLYXWAIT.COM GOTO NOWAIT
IF EXIST TALLYX.REQ DEL TALLYX.REQ
ECHO Tallyx: the board asks for its nightly count.> TALLYX.REQ
ECHO Tallyx: waiting for the host to count the activity log and write the bulletins.
C:\TALLYX\TLYXWAIT.COM TALLYX.REQ 7200 600
IF ERRORLEVEL 3 GOTO STILL
IF ERRORLEVEL 2 GOTO BADTIME
IF ERRORLEVEL 1 GOTO NOHOST
ECHO Tallyx: the host has counted the log and written the bulletins.
GOTO DONE

:NOHOST
IF EXIST TALLYX.REQ DEL TALLYX.REQ
ECHO Tallyx: the host did not answer in time; the next night counts both days.
GOTO DONE

:STILL
IF EXIST TALLYX.REQ DEL TALLYX.REQ
ECHO Tallyx: the host is still counting; the board goes on, the bulletins follow.
GOTO DONE

:BADTIME
IF EXIST TALLYX.REQ DEL TALLYX.REQ
ECHO Tallyx: TLYXWAIT.COM takes 1 to 65535 seconds; nothing asked of the host.
GOTO DONE

:NOWAIT
ECHO Tallyx: C:\TALLYX\TLYXWAIT.COM is missing; nothing asked of the host.

:DONE
REM Back to the board's directory, where the board's own event batch goes on.
CD \WILDCAT
