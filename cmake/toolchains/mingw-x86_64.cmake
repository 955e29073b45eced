# Cross build for 64-bit Windows with
# Debian's mingw-w64 (package g++-mingw-w64-x86-64). The posix thread model, which
# GoogleTest needs; its runtime is linked in like the rest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALLYX_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
