# One manual page as installed: SOURCE with the line ".\" @LOG TEXTS@" replaced by the roff
# of SECTION (when given). Run with -DSOURCE= -DPAGE= [-DSECTION=].
file(READ ${SOURCE} page)
if(SECTION)
  file(READ ${SECTION} section)
  string(FIND "${page}" ".\\\" @LOG TEXTS@\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} has no line .\\\" @LOG TEXTS@ for the section")
  endif()
  string(REPLACE ".\\\" @LOG TEXTS@\n" "${section}" page "${page}")
endif()
file(WRITE ${PAGE} "${page}")
