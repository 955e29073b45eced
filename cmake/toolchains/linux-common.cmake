# What both ARM cross builds for Linux share (a Raspberry Pi is a common home for a board in
# DOSBox), with Debian's cross compilers; the architecture's file sets TALLYX_LINUX_TRIPLET,
# TALLYX_QEMU_NAME and TALLYX_DEBIAN_ARCHITECTURE.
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

# Tests of the cross build run under qemu-user, which takes the target's loader and
# libraries from the cross packages' directory.
find_program(TALLYX_QEMU NAMES ${TALLYX_QEMU_NAME})
if(TALLYX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYX_QEMU} -L /usr/${TALLYX_LINUX_TRIPLET})
endif()
