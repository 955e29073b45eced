# A cross build (Windows, ARM) finds no GoogleTest for its target: Debian's sources
# (package googletest) are built with the tests instead, and the tests run under the
# toolchain's emulator (wine, qemu-user).
set(TALLYX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
if(EXISTS ${TALLYX_GOOGLETEST_SOURCE}/CMakeLists.txt)
  if(WIN32)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${TALLYX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
