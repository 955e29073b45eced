# What both ARM cross builds for Linux share (a Raspberry Pi is a common home for a board in
# DOSBox), with Debian's cross compilers; the architecture's file sets TALLYX_LINUX_TRIPLET,
# TALLYX_LINUX_LOADER, TALLYX_QEMU_NAME and TALLYX_DEBIAN_ARCHITECTURE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TALLYX_LINUX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TALLYX_LINUX_TRIPLET}-g++)
# The target's C library and its libraries lie under /usr/TRIPLET (Debian's *-cross packages):
# nothing of the build machine's own is taken in.
set(CMAKE_FIND_ROOT_PATH /usr/${TALLYX_LINUX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks in the target's directories alone (as Debian's TRIPLET-pkg-config does):
# the build machine's .pc files would name its own libraries (vectorscan, for the benchmark).
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${TALLYX_LINUX_TRIPLET}/pkgconfig:/usr/${TALLYX_LINUX_TRIPLET}/lib/pkgconfig:/usr/share/pkgconfig")

# Tests of the cross build run under qemu-user, through the target's loader and libraries
# from the cross packages' directory, named explicitly. qemu's own prefix (-L,
# QEMU_LD_PREFIX) is not used: it shows the program that directory in place of every path
# also found there, "/" included, so that a name looked up from the root in other capitals
# would not be found. LD_PRELOAD stays the emulator's: faketime preloads its library of the
# build machine there, which gives the program the fixed clock, and the target's loader
# could not load it.
find_program(TALLYX_QEMU NAMES ${TALLYX_QEMU_NAME})
if(TALLYX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYX_QEMU} -U LD_PRELOAD /usr/${TALLYX_LINUX_TRIPLET}/lib/${TALLYX_LINUX_LOADER}
      --library-path /usr/${TALLYX_LINUX_TRIPLET}/lib)
endif()
