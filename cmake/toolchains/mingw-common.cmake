# What both Windows cross builds share; the architecture's file sets TALLYX_MINGW_TRIPLET.
set(CMAKE_C_COMPILER ${TALLYX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYX_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TALLYX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 7 is the oldest system the programs must start on: nothing newer is declared, so
# nothing newer can be imported by mistake. 64-bit file offsets on both architectures.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -D_FILE_OFFSET_BITS=64 ${TALLYX_ARCHITECTURE_FLAGS}")
# No MinGW DLL beside the programs: the compiler's runtime is linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests of the cross build run under wine.
find_program(TALLYX_WINE NAMES wine)
if(TALLYX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYX_WINE})
endif()
