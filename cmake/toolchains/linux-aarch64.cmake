# Cross build for 64-bit ARM Linux (a Raspberry Pi 3 or later on a 64-bit system) with
# Debian's g++-aarch64-linux-gnu; its tests run under qemu-aarch64 (package qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TALLYX_LINUX_TRIPLET aarch64-linux-gnu)
set(TALLYX_LINUX_LOADER ld-linux-aarch64.so.1)
set(TALLYX_QEMU_NAME qemu-aarch64)
set(TALLYX_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-common.cmake)
