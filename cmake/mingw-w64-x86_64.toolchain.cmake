# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (POSIX thread model, for
# std::thread and std::mutex). Every program is linked statically: it needs no DLL besides the
# system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TERRGR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TERRGR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TERRGR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TERRGR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TERRGR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release programs without their symbol tables, which only a debugger reads.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Nothing built here may be run by the build itself: a Windows program that touches a COM port in a
# prefix whose ports are not mapped yet reaches the machine's console. The tests run only through
# scripts/wine-test.sh.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
