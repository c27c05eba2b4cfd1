# armel Linux (32-bit ARM, software floating point) with Debian's cross compiler, the tests under qemu-arm.
set(TOOLS_CROSS_TRIPLE arm-linux-gnueabi)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
