# Cross build for 32-bit ARM Linux with hardware floating point (Raspberry Pi OS's 32-bit
# system, Debian's armhf) with Debian's g++-arm-linux-gnueabihf; its tests run under qemu-arm
# (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TALLYX_LINUX_TRIPLET arm-linux-gnueabihf)
set(TALLYX_QEMU_NAME qemu-arm)
set(TALLYX_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
