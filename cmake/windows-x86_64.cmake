# 64-bit Windows with Debian's MinGW-w64 cross compiler (the posix threads
# flavour, which GoogleTest needs), everything linked statically but the
# system's DLLs, the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
find_program(TOOLS_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT TOOLS_MINGW_CXX)
  message(FATAL_ERROR "The Windows build needs MinGW-w64: install the Debian package g++-mingw-w64-x86-64 "
                      "(apt-get install g++-mingw-w64-x86-64).")
endif()
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Wine's prefix in the build tree, unless WINEPREFIX names one.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)
