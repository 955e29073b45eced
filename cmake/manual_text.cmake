# One text file of the Windows zips, plain ASCII with each line ended by CR LF: a manual page
# as groff renders it for Windows (-rwindows=1: the page's Windows parts), without overstrikes,
# colour or hyphenation; or, without GROFF, a text file as it is. Run with -DPAGE= -DTEXT=
# [-DGROFF=].
if(GROFF)
  execute_process(
    COMMAND ${GROFF} -man -Tascii -rwindows=1 -rHY=0 -P-c -P-b -P-u -P-o ${PAGE}
    OUTPUT_VARIABLE text
    RESULT_VARIABLE status
    ENCODING NONE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${PAGE}")
  endif()
else()
  file(READ ${PAGE} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
