# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, posix thread model
# (std::thread and std::mutex over winpthreads). The -posix compilers are named here, so the
# build does not depend on which thread model the system's alternatives point to.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORALIX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORALIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORALIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORALIX_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ORALIX_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ORALIX_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the MinGW-w64 tree only; programs (cmake's helpers) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ORALIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
