# i686 Linux with Debian's cross compiler, the tests run directly.
set(TOOLS_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
