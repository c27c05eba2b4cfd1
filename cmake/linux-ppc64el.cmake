# ppc64el Linux (64-bit POWER, little-endian) with Debian's cross compiler, the tests under qemu-ppc64le.
set(TOOLS_CROSS_TRIPLE powerpc64le-linux-gnu)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
