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
# ${XDG_CACHE_HOME:-$HOME/.cache}/quilmora-windows), and Qt from its folder
# beside that prefix (QUILMORA_WINDOWS_QT, by default the cache's "qt6"
# folder, which scripts/windows-qt.sh fills). Nothing is looked up outside
# those and the compiler's own Windows headers and libraries, so no header or
# library of the Linux system can slip into the Windows build.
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
# How a program links the C and C++ runtimes and winpthreads, into itself or
# from their DLLs, is the project's choice per program
# (cmake/QuilmoraTargets.cmake), so this file sets no linker flag.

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
cmake_path(GET QUILMORA_WINDOWS_PREFIX PARENT_PATH QUILMORA_WINDOWS_CACHE_DIR)
set(QUILMORA_WINDOWS_QT "${QUILMORA_WINDOWS_CACHE_DIR}/qt6" CACHE PATH
    "Qt 6 for Windows that scripts/windows-qt.sh builds, in its own folder beside the prefix")
# The compiler checks of project() configure projects of their own, which see
# this file again: they get the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILMORA_WINDOWS_PREFIX QUILMORA_WINDOWS_QT)

# Qt's CMake files are found under a root of this list only (the mode PACKAGE
# ONLY below): a Qt prefix in CMAKE_PREFIX_PATH or Qt6_DIR alone would be
# looked for under /usr/x86_64-w64-mingw32 and not found.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${QUILMORA_WINDOWS_PREFIX}" "${QUILMORA_WINDOWS_QT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt for Windows runs the host tools (moc, rcc, uic) of Debian's
# qt6-base-dev-tools, of the same version, and takes their CMake files from
# qt6-base-dev.
set(QT_HOST_PATH /usr CACHE PATH "The Linux Qt whose tools the Windows Qt runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The CMake files of the Linux Qt's tools")

# ctest runs the Windows test programs through Wine, in a Wine prefix of the
# build folder's own (cmake/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine-prefix")
