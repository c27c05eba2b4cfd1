# mipsel Linux (32-bit MIPS, little-endian) with Debian's cross compiler, the tests under qemu-mipsel.
set(TOOLS_CROSS_TRIPLE mipsel-linux-gnu)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
