# The Debian package of a cross build for Linux (ARM): made for the target's architecture,
# its dependencies found by cmake/cross_package_depends.cmake when cpack runs (CPack's own
# dpkg-shlibdeps finds none of the target's libraries, which lie under /usr/TRIPLET/lib).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TALLYX_DEBIAN_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_TALLYX_TARGET_LIBRARIES /usr/${TALLYX_LINUX_TRIPLET}/lib)
set(CPACK_TALLYX_PROGRAMS ${CMAKE_BINARY_DIR}/bin/TALLYX ${CMAKE_BINARY_DIR}/bin/TLYX-RPT
                          ${CMAKE_BINARY_DIR}/bin/TLYX-SET)
set(CPACK_TALLYX_WORK_DIR ${CMAKE_BINARY_DIR}/shlibdeps)
string(REGEX MATCH "^[0-9]+" CPACK_TALLYX_COMPILER_MAJOR ${CMAKE_CXX_COMPILER_VERSION})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cross_package_depends.cmake)
