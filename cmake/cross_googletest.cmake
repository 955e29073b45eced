# A cross build (the Windows builds) finds no GoogleTest for its target: Debian's sources
# (package googletest) are built with the tests instead, and the tests run under the
# toolchain's emulator (wine).
set(TALLYX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
if(EXISTS ${TALLYX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${TALLYX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
