#!/bin/sh
# Prepares the libraries and headers of the Windows cross build that Debian
# has no Windows package of, into a cache folder outside the clone, so that
# later runs reuse them: $QUILMORA_WINDOWS_CACHE, by default
# ${XDG_CACHE_HOME:-$HOME/.cache}/quilmora-windows. Its "prefix" folder is
# what cmake/mingw-w64-x86_64.cmake searches:
#
#   libcurl      built from Debian's source package of curl (the version of
#                the installed libcurl when the archive still has it): static,
#                TLS through Windows' own Schannel, HTTP and HTTPS only, no CA
#                bundle or CA folder compiled in (Schannel reads the Windows
#                certificate store), without zlib, IDN, SSH, PSL or LDAP
#   googletest   googletest and googlemock built from /usr/src/googletest
#   fbclient     the Firebird client library fbclient.dll and its import
#                library, built from Debian's source packages of firebird3.0
#                (the version of the installed firebird-dev) and libtommath
#                by scripts/windows-fbclient.sh: static, so that it imports
#                system DLLs only
#   headers      the Firebird client headers of firebird-dev, nlohmann/json
#                with its CMake files, and cpp-httplib's single header from
#                Debian's source package of cpp-httplib (the binary package
#                has only the declarations of its shared library)
#
# and, in a folder "qt6" of its own beside the prefix, Qt 6 for Windows
# (Core, Gui, Widgets, Test as DLLs) built from Debian's source package of
# qt6-base by scripts/windows-qt.sh.
#
# Sources come from Debian's archive through apt-get with a sources list,
# state and cache of the script's own in the cache folder; the system's apt
# setup is not touched. Each part leaves a stamp naming the package version,
# the compiler and the options it was made with: a part whose stamp matches is
# left alone, so a warm run does nothing and needs no network.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${QUILMORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quilmora-windows}"
PREFIX="$CACHE/prefix"
STAMPS="$CACHE/stamps"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
JOBS="${QUILMORA_WINDOWS_JOBS:-$(nproc)}"

mkdir -p "$PREFIX" "$STAMPS" "$CACHE/src" "$CACHE/build"
# One run at a time fills the cache (scripts/windows-qt.sh, run from here,
# takes no lock of its own).
exec 9>"$CACHE/.lock"
flock 9

COMPILER="$(x86_64-w64-mingw32-g++-posix --version | head -n 1)"

# up_to_date PART KEY: whether PART was made with KEY.
up_to_date() { [ -f "$STAMPS/$1" ] && [ "$(cat "$STAMPS/$1")" = "$2" ]; }
stamp() { printf '%s' "$2" >"$STAMPS/$1"; }

. "$ROOT/scripts/lib/debian-source.sh"

# cmake_install NAME SOURCE [OPTION...]: a Release build of SOURCE with the
# Windows toolchain, installed into the prefix.
cmake_install() {
    name="$1"
    source="$2"
    shift 2
    build="$CACHE/build/$name"
    rm -rf "$build"
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQUILMORA_WINDOWS_PREFIX="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >"$CACHE/build/$name.log" 2>&1 ||
        { cat "$CACHE/build/$name.log" >&2; exit 1; }
    cmake --build "$build" -j "$JOBS" >>"$CACHE/build/$name.log" 2>&1 ||
        { tail -n 50 "$CACHE/build/$name.log" >&2; exit 1; }
    cmake --install "$build" >>"$CACHE/build/$name.log" 2>&1
    rm -rf "$build"
}

CURL_OPTIONS="-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF
-DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON -DHTTP_ONLY=ON
-DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF
-DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_LIBPSL=OFF
-DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DUSE_NGHTTP2=OFF -DENABLE_UNIX_SOCKETS=OFF"
curl_version="$(package_version libcurl4-openssl-dev)"
curl_key="curl $curl_version | $COMPILER | $(echo $CURL_OPTIONS)"
if ! up_to_date curl "$curl_key"; then
    echo "windows-deps: building libcurl from Debian's curl $curl_version (Schannel, static)"
    source="$(fetch_source curl "$curl_version")"
    # The source package's last two patches only rename the library of its
    # GnuTLS and NSS flavours in the autotools files; the CMake build below
    # does not read those.
    # shellcheck disable=SC2086
    cmake_install curl "$source" $CURL_OPTIONS
    stamp curl "$curl_key"
fi

googletest_key="googletest $(package_version googletest) | $COMPILER"
if ! up_to_date googletest "$googletest_key"; then
    echo "windows-deps: building googletest from /usr/src/googletest"
    cmake_install googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
    stamp googletest "$googletest_key"
fi

# The key names the script's own hash too: a changed script builds again.
firebird_version="$(package_version firebird-dev)"
tommath_version="$(package_version libtommath1)"
fbclient_script="$ROOT/scripts/windows-fbclient.sh"
fbclient_key="firebird3.0 $firebird_version | libtommath $tommath_version | $COMPILER"
fbclient_key="$fbclient_key | $(sha256sum <"$fbclient_script" | cut -d ' ' -f 1)"
if ! up_to_date fbclient "$fbclient_key"; then
    echo "windows-deps: building fbclient.dll from Debian's firebird3.0 $firebird_version and libtommath $tommath_version"
    "$fbclient_script" "$CACHE" "$firebird_version" "$tommath_version"
    stamp fbclient "$fbclient_key"
fi

httplib_version="$(package_version libcpp-httplib-dev)"
headers_key="firebird-dev $(package_version firebird-dev) | nlohmann-json3-dev $(package_version nlohmann-json3-dev)"
headers_key="$headers_key | cpp-httplib $httplib_version"
if ! up_to_date headers "$headers_key"; then
    echo "windows-deps: copying the header-only libraries and the Firebird client headers"
    mkdir -p "$PREFIX/include" "$PREFIX/share/cmake"
    rm -rf "$PREFIX/include/firebird" "$PREFIX/include/nlohmann" "$PREFIX/share/cmake/nlohmann_json"
    cp -r /usr/include/firebird /usr/include/ibase.h /usr/include/nlohmann "$PREFIX/include/"
    # Its CMake files find the headers relative to their own folder.
    cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
    source="$(fetch_source cpp-httplib "$httplib_version")"
    cp "$source/httplib.h" "$PREFIX/include/httplib.h"
    stamp headers "$headers_key"
fi

# Qt is built again when the host tools' version (the source's), the
# compiler or the script that builds it change.
qt_key="qt6-base $(package_version qt6-base-dev-tools) | $COMPILER | $(sha256sum <"$ROOT/scripts/windows-qt.sh" | cut -d' ' -f1)"
if ! up_to_date qt6 "$qt_key"; then
    "$ROOT/scripts/windows-qt.sh"
    stamp qt6 "$qt_key"
fi
