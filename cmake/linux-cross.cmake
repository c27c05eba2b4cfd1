# Shared part of the Linux cross toolchains: Debian's cross compilers for
# TOOLS_CROSS_TRIPLE, the target's libraries from /usr/TRIPLE, and the tests
# run under TOOLS_CROSS_EMULATOR (qemu-user) when one is named.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${TOOLS_CROSS_TRIPLE})
set(CMAKE_C_COMPILER ${TOOLS_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TOOLS_CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLS_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(TOOLS_CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOOLS_CROSS_EMULATOR} -L /usr/${TOOLS_CROSS_TRIPLE})
endif()
# The test programs carry the C++ runtime, so that they need the target's C
# library alone, as the tools do.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
