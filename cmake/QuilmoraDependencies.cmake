# Every dependency comes from a Debian 12 package (scripts/install-deps.sh);
# the Windows cross build takes those Debian has no Windows build of from the
# cache that scripts/windows-deps.sh fills (cmake/mingw-w64-x86_64.cmake).
find_package(Threads REQUIRED)
# The protected passwords use OpenSSL on Linux and the system's data
# protection on Windows.
if(NOT WIN32)
  find_package(OpenSSL REQUIRED)
endif()
if(WIN32)
  # The static libcurl with Schannel, whose CMake files name the Windows
  # libraries it needs.
  find_package(CURL CONFIG REQUIRED)
else()
  find_package(CURL REQUIRED)
endif()
find_package(nlohmann_json 3 REQUIRED)
if(QUILMORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  if(NOT WIN32)
    find_package(benchmark QUIET)
  endif()
endif()
# The window programs and their tests; the libraries and quilmora-sync build
# without it. The Windows cross build takes the Qt that scripts/windows-qt.sh
# builds (cmake/mingw-w64-x86_64.cmake).
find_package(Qt6 6.2 QUIET COMPONENTS Widgets Test)

# Why the window programs are not built, for the messages where they are left
# out: a warning, unless the build was told to leave Qt out (the demo's, the
# sanitizer's and the fuzz build).
set(QUILMORA_NO_QT_MESSAGE WARNING)
if(CMAKE_DISABLE_FIND_PACKAGE_Qt6)
  set(QUILMORA_NO_QT_MESSAGE STATUS)
  set(QUILMORA_NO_QT_REASON "Qt left out of this build (CMAKE_DISABLE_FIND_PACKAGE_Qt6)")
elseif(WIN32 AND CMAKE_CROSSCOMPILING)
  set(QUILMORA_NO_QT_REASON "Qt 6 for Windows not found in ${QUILMORA_WINDOWS_QT} (scripts/windows-deps.sh builds it)")
else()
  set(QUILMORA_NO_QT_REASON "Qt 6 Widgets not found (qt6-base-dev)")
endif()

if(MINGW AND Qt6Widgets_FOUND)
  # What a program that uses Qt loads besides Qt's DLLs (quilmora_qt_runtime):
  # the compiler's runtime DLLs, as the compiler finds them, and Qt's plugins
  # of the Windows platform, the offscreen platform of the tests and the
  # Windows style. The programs show only PNG images, which Gui reads itself.
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    # The compiler prints the bare name of a file it does not find.
    if(NOT IS_ABSOLUTE "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
    endif()
    cmake_path(NORMAL_PATH path)
    list(APPEND QUILMORA_MINGW_RUNTIME_DLLS ${path})
  endforeach()
  set(QUILMORA_QT_PLUGINS Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
endif()

# The Firebird client ships no CMake or pkg-config file. The include folder of
# an imported target is a system folder: the client's headers stay out of the
# project's warnings.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
if(WIN32)
  # On Windows the program loads fbclient.dll itself when it first connects,
  # so that a missing client library is a job's error and not a program that
  # cannot start: only the headers are needed.
  add_library(Firebird::fbclient INTERFACE IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})
  # The library itself, which goes beside the programs: in a cross build the
  # one scripts/windows-deps.sh builds into the prefix, without which the
  # programs built here could not connect; on Windows, where given, the
  # Firebird kit's.
  if(CMAKE_CROSSCOMPILING)
    set(fbclient_required REQUIRED)
  endif()
  find_file(FIREBIRD_CLIENT_DLL fbclient.dll HINTS "${QUILMORA_WINDOWS_PREFIX}/bin" ${fbclient_required})
else()
  find_library(FIREBIRD_CLIENT_LIBRARY fbclient REQUIRED)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION ${FIREBIRD_CLIENT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})
endif()

if(QUILMORA_BUILD_TESTSERVICE)
  add_library(httplib::httplib INTERFACE IMPORTED)
  if(WIN32)
    # cpp-httplib's single header, compiled into quilmora-testservice; its
    # sockets are Winsock's.
    find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
    set_target_properties(httplib::httplib PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES ${HTTPLIB_INCLUDE_DIR}
      INTERFACE_LINK_LIBRARIES "ws2_32;Threads::Threads")
  else()
    # Debian builds cpp-httplib as a shared library (libcpp-httplib.so) with
    # OpenSSL, zlib and Brotli support; the header must see the same macros,
    # which its pkg-config file gives.
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    set_target_properties(httplib::httplib PROPERTIES
      INTERFACE_LINK_LIBRARIES "PkgConfig::CPP_HTTPLIB;Threads::Threads")
  endif()
endif()
