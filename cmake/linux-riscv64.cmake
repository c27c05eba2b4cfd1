# riscv64 Linux with Debian's cross compiler, the tests under qemu-riscv64.
set(TOOLS_CROSS_TRIPLE riscv64-linux-gnu)
set(TOOLS_CROSS_EMULATOR /usr/bin/qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
