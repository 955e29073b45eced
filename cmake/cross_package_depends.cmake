# Read by cpack in a cross build for Linux (cmake/cross_package.cmake): the package depends on
# the libraries its programs need, as dpkg-shlibdeps finds them in the target's directory.
# Debian's cross packages there say them in the build machine's terms ("libc6:arm64",
# "libgcc-s1-arm64-cross"): the dependencies are given the names the target's own system has
# ("libc6", "libgcc-s1"), and libstdc++6, whose cross package states no version, at least
# the version of the compiler that built the programs, whose library's newest symbols they
# may use.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(MAKE_DIRECTORY ${CPACK_TALLYX_WORK_DIR}/debian)
file(WRITE ${CPACK_TALLYX_WORK_DIR}/debian/control "Source: tallyx\n\nPackage: tallyx\nArchitecture: any\n")
execute_process(
  COMMAND dpkg-shlibdeps -l${CPACK_TALLYX_TARGET_LIBRARIES} -O ${CPACK_TALLYX_PROGRAMS}
  WORKING_DIRECTORY ${CPACK_TALLYX_WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of the programs: ${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${found}")
string(REPLACE ":${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" "" depends "${depends}")
string(REPLACE "-${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}-cross" "" depends "${depends}")
string(REGEX REPLACE "libstdc\\+\\+6(,|$)" "libstdc++6 (>= ${CPACK_TALLYX_COMPILER_MAJOR})\\1"
       depends "${depends}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
message(STATUS "The package depends on: ${depends}")
