# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers, the POSIX-threads flavour
# that C++ threads and the standard library's mutexes need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(JUSTICE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${JUSTICE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JUSTICE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${JUSTICE_MINGW_TRIPLET}-windres)

# Libraries and headers come from the Windows side only; programs run on the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${JUSTICE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
