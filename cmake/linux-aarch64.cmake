# aarch64 Linux with Debian's cross compiler, the tests under qemu-aarch64.
set(TOOLS_CROSS_TRIPLE aarch64-linux-gnu)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
