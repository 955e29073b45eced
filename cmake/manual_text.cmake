# One manual page as a Windows text file: groff's plain ASCII rendering without overstrikes
# or colour, each line ended by CR LF. Run with -DGROFF= -DPAGE= -DTEXT=.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status
  ENCODING NONE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
