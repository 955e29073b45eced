# Cross build for 32-bit Windows (the hosts that still run a DOS board under the NTVDM) with
# Debian's mingw-w64 (package g++-mingw-w64-i686). The posix thread model, which
# GoogleTest needs; its runtime is linked in like the rest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALLYX_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
