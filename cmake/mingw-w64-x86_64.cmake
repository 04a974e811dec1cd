# Toolchain file of the Windows build on Debian: 64-bit Windows programs made
# by the mingw-w64 cross compiler (packages g++-mingw-w64-x86-64-posix and
# binutils-mingw-w64-x86-64), run by Wine where the build runs them (its
# tests, through ctest).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The libraries Debian has no Windows build of come from the dependency cache
# that scripts/windows-deps.sh fills (QUILMORA_WINDOWS_PREFIX, by default the
# "prefix" folder of $QUILMORA_WINDOWS_CACHE, or of
# ${XDG_CACHE_HOME:-$HOME/.cache}/quilmora-windows). Nothing is looked up
# outside that prefix and the compiler's own Windows headers and libraries, so
# no header or library of the Linux system can slip into the Windows build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The "posix" flavour of the compiler has std::thread and std::mutex (over
# winpthreads), which the code uses.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Windows 10 is the oldest system the programs are built for.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00")
# The C and C++ runtimes and winpthreads are linked into each program, so a
# program runs without any DLL of the compiler beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT QUILMORA_WINDOWS_PREFIX)
  if(DEFINED ENV{QUILMORA_WINDOWS_CACHE})
    set(QUILMORA_WINDOWS_PREFIX "$ENV{QUILMORA_WINDOWS_CACHE}/prefix")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(QUILMORA_WINDOWS_PREFIX "$ENV{XDG_CACHE_HOME}/quilmora-windows/prefix")
  else()
    set(QUILMORA_WINDOWS_PREFIX "$ENV{HOME}/.cache/quilmora-windows/prefix")
  endif()
endif()
set(QUILMORA_WINDOWS_PREFIX "${QUILMORA_WINDOWS_PREFIX}" CACHE PATH
    "Prefix of the Windows libraries and headers that scripts/windows-deps.sh prepares")
# The compiler checks of project() configure projects of their own, which see
# this file again: they get the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILMORA_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${QUILMORA_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows test programs through Wine, in a Wine prefix of the
# build folder's own (cmake/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine-prefix")
