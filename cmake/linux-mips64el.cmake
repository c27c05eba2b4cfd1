# mips64el Linux (64-bit MIPS, little-endian) with Debian's cross compiler, the tests under qemu-mips64el.
set(TOOLS_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
