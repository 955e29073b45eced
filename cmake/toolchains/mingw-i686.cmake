# Cross build for 32-bit Windows (the hosts that still run a DOS board under the NTVDM) with
# Debian's mingw-w64 (package g++-mingw-w64-i686). The posix thread model, which
# GoogleTest needs; its runtime is linked in like the rest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALLYX_MINGW_TRIPLET i686-w64-mingw32)
# Floating point in SSE2 registers, as on x86-64: the x87 unit keeps excess precision, so
# a single-precision percentage would round differently ("13.13" for 21 of 160, not
# "13.12") and the bulletin would not be the Linux one. Needs a Pentium 4 or later.
set(TALLYX_ARCHITECTURE_FLAGS "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
