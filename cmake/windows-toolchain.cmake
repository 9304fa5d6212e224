# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread
# model, whose C++ library has std::thread, std::jthread and std::stop_token),
# against the static libraries scripts/windows-deps builds. Used by the
# project's Windows build and by scripts/windows-deps for the CMake-built
# libraries themselves.
#   cmake -S . -B build/windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/windows-toolchain.cmake \
#     -DBD_WINDOWS_DEPS="$(scripts/windows-deps)"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BD_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BD_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BD_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BD_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${BD_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${BD_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# The folder of the built libraries: the cache variable, else the environment
# (try_compile projects see only the environment and the variables named in
# CMAKE_TRY_COMPILE_PLATFORM_VARIABLES).
if(NOT BD_WINDOWS_DEPS AND DEFINED ENV{BD_WINDOWS_DEPS})
  set(BD_WINDOWS_DEPS $ENV{BD_WINDOWS_DEPS})
endif()
if(NOT BD_WINDOWS_DEPS)
  message(FATAL_ERROR "BD_WINDOWS_DEPS must name the folder scripts/windows-deps prints")
endif()
set(ENV{BD_WINDOWS_DEPS} ${BD_WINDOWS_DEPS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BD_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH ${BD_WINDOWS_DEPS} /usr/${BD_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: MinGW's zlib package ships an import library of a
# DLL beside its static one.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_PREFIX_PATH ${BD_WINDOWS_DEPS})

# pkg-config reads only the built libraries' files, never this machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${BD_WINDOWS_DEPS}/lib/pkgconfig:${BD_WINDOWS_DEPS}/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
