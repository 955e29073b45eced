# `cpack` in the build directory makes the Debian package of the same files, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallyx)
set(CPACK_PACKAGE_VENDOR "Tallyx Developers")
set(CPACK_PACKAGE_CONTACT "Tallyx Developers <dev@tallyx.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# CPack writes the summary as the synopsis line and the description below it as the body.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins from a Wildcat! BBS activity log")
# Lines of the body carry no blank in front: CPack gives each the one that Debian's format
# asks for, and more would make apt show them as preformatted, ragged lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tallyx gives the sysop of a Wildcat! bulletin board statistics from its
activity log, in three console programs for a UTF-8 terminal of 80 x 25:
TALLYX counts the log into Tallyx.dat behind a live progress screen,
TLYX-RPT writes the ANSI or ASCII statistics bulletin that callers read, and
TLYX-SET edits the names, counting periods and counters in Tallyx.dat.
The nightly event tallyx-nightly runs them from cron.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(CMAKE_CROSSCOMPILING AND TALLYX_DEBIAN_ARCHITECTURE)
  include(cmake/cross_package.cmake)
endif()
include(CPack)
