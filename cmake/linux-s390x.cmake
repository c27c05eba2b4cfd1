# s390x Linux with Debian's cross compiler, the tests under qemu-s390x.
set(TOOLS_CROSS_TRIPLE s390x-linux-gnu)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
