# armhf Linux (32-bit ARM, hardware floating point) with Debian's cross compiler, the tests under qemu-arm.
set(TOOLS_CROSS_TRIPLE arm-linux-gnueabihf)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
