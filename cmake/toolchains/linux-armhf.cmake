# Cross build for 32-bit ARM Linux with hardware floating point (Raspberry Pi OS's 32-bit
# system, Debian's armhf) with Debian's g++-arm-linux-gnueabihf; its tests run under qemu-arm
# (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TALLYX_LINUX_TRIPLET arm-linux-gnueabihf)
set(TALLYX_LINUX_LOADER ld-linux-armhf.so.3)
set(TALLYX_QEMU_NAME qemu-arm)
set(TALLYX_DEBIAN_ARCHITECTURE armhf)
# GCC notes at each function taking 64-bit values in a std::initializer_list that GCC 7.1
# changed how they are passed: no code of an older compiler is linked with ours.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
