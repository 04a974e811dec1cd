# Every dependency comes from a Debian 12 package (scripts/install-deps.sh).
find_package(Threads REQUIRED)
# The protected passwords use OpenSSL on Linux and the system's data
# protection on Windows.
if(NOT WIN32)
  find_package(OpenSSL REQUIRED)
endif()
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
if(QUILMORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
endif()
# The window program and its tests; the libraries and quilmora-sync build
# without it.
find_package(Qt6 6.2 QUIET COMPONENTS Widgets Test)

# The Firebird client ships no CMake or pkg-config file.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIBRARY fbclient REQUIRED)
add_library(Firebird::fbclient UNKNOWN IMPORTED)
# The include folder of an imported target is a system folder: the client's
# headers stay out of the project's warnings.
set_target_properties(Firebird::fbclient PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_CLIENT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})

# Debian builds cpp-httplib as a shared library (libcpp-httplib.so) with
# OpenSSL, zlib and Brotli support; the header must see the same macros, which
# its pkg-config file gives.
if(QUILMORA_BUILD_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(httplib::httplib INTERFACE IMPORTED)
  set_target_properties(httplib::httplib PROPERTIES
    INTERFACE_LINK_LIBRARIES "PkgConfig::CPP_HTTPLIB;Threads::Threads")
endif()
