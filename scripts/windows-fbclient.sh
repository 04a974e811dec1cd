#!/bin/sh
# windows-fbclient.sh CACHE FIREBIRD_VERSION LIBTOMMATH_VERSION
# Builds Firebird's client library for 64-bit Windows, fbclient.dll, from
# Debian's source packages firebird3.0 and libtommath at those versions, with
# the mingw-w64 cross compiler, and installs it into the prefix of the Windows
# cache CACHE: prefix/bin/fbclient.dll and its import library
# prefix/lib/libfbclient.dll.a. scripts/windows-deps.sh runs it, holding the
# cache's lock, when its stamp does not match.
#
# Firebird's own build system is not used: its configure script does not
# cross-build the client for Windows, and its MSVC projects need Visual
# Studio. The script takes from them only what they say: the source files of
# the projects that make fbclient.dll, its export list and the tools that
# generate some of its sources. Those tools (cloop, btyacc, gpre) run on this
# machine. The DLL has the C and C++ runtimes and libtommath linked in, so it
# imports system DLLs only. The work folder, CACHE/build/fbclient, is
# removed at the end; the log, CACHE/build/fbclient.log, stays, and its end
# is printed when a step fails.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="$1"
FIREBIRD_VERSION="$2"
LIBTOMMATH_VERSION="$3"
PREFIX="$CACHE/prefix"
BUILD="$CACHE/build/fbclient"
LOG="$CACHE/build/fbclient.log"
JOBS="$(nproc)"
CC=x86_64-w64-mingw32-gcc-posix
CXX=x86_64-w64-mingw32-g++-posix

# Every step writes to the log; the terminal gets the log's end on failure.
mkdir -p "$CACHE/build"
exec 3>&2 >"$LOG" 2>&1
report_failure() {
    status=$?
    [ "$status" -eq 0 ] && return
    echo "windows-fbclient: failed; the end of $LOG:" >&3
    tail -n 40 "$LOG" >&3
}
trap report_failure EXIT

. "$ROOT/scripts/lib/debian-source.sh"

rm -rf "$BUILD"
mkdir -p "$BUILD"
FB="$(fetch_source firebird3.0 "$FIREBIRD_VERSION")"
TOMMATH="$(fetch_source libtommath "$LIBTOMMATH_VERSION")"

# Debian's patch that makes the Linux server signal its guardian once it
# listens calls kill() and SIGUSR1 in src/remote/inet.cpp, which Windows has
# not; it touches nothing else of the client.
echo "== taking out debian/patches/out/fbserver-startup.patch"
(cd "$FB" && patch -R -p1 <debian/patches/out/fbserver-startup.patch)

# The generators, built for this machine: cloop writes the C++ interfaces
# from their IDL, btyacc the SQL parser's token numbers.
echo "== building cloop and btyacc"
mkdir -p "$BUILD/tools"
g++ -O2 -o "$BUILD/tools/cloop" "$FB"/extern/cloop/src/cloop/*.cpp
gcc -O2 -o "$BUILD/tools/btyacc" "$FB"/extern/btyacc/*.c

echo "== generating IdlFbInterfaces.h, parse.h and autoconfig.h"
"$BUILD/tools/cloop" "$FB/src/include/firebird/FirebirdInterface.idl" c++ \
    "$FB/src/include/firebird/IdlFbInterfaces.h" IDL_FB_INTERFACES_H Firebird I
# keywords.cpp needs only the token numbers of the parser (y_tab.h). The
# grammar's %type lines go to a file of their own, as Firebird's makefiles do.
mkdir -p "$BUILD/parser"
(
    cd "$BUILD/parser"
    sed -n '/%type .*/p' <"$FB/src/dsql/parse.y" >types.y
    sed 's/%type .*//' <"$FB/src/dsql/parse.y" >y.y
    "$BUILD/tools/btyacc" -l -d -S "$FB/src/dsql/btyacc_fb.ske" y.y
)
cp "$BUILD/parser/y_tab.h" "$FB/src/include/gen/parse.h"
# The MSVC configuration header, which tells the target by MSVC's own macros;
# GCC's are added beside them.
sed -e 's/^#if defined(_M_IX86)$/#if defined(_M_IX86) || defined(__i386__)/' \
    -e 's/^#elif defined(_M_AMD64)$/#elif defined(_M_AMD64) || defined(__x86_64__)/' \
    "$FB/src/include/gen/autoconfig_msvc.h" >"$FB/src/include/gen/autoconfig.h"

# array.epp and blob.epp hold embedded SQL, which gpre turns into C++. gpre
# reads the tables the SQL names from a database: an empty one, made by the
# embedded engine with a lock folder of its own, so that a running server is
# not disturbed.
echo "== running gpre over src/yvalve/array.epp and blob.epp"
mkdir -p "$BUILD/gpre/lock" "$FB/gen/yvalve"
(
    cd "$BUILD/gpre"
    export FIREBIRD_LOCK="$BUILD/gpre/lock" ISC_USER=SYSDBA
    unset ISC_PASSWORD FIREBIRD
    echo "create database 'yachts.lnk';" | isql-fb -q
    for name in array blob; do
        gpre -m -z -n "$FB/src/yvalve/$name.epp" "$FB/gen/yvalve/$name.cpp"
    done
)

# compile_all FOLDER OBJECTS COMMAND...: compiles the source files listed on
# standard input, each a path below FOLDER with the flags of its own after it,
# one compiler process per file and JOBS at a time, into OBJECTS. Each file's
# messages go to the log, those of a file that failed last.
compile_all() {
    folder="$1"
    objects="$2"
    shift 2
    mkdir -p "$objects"
    failed=""
    xargs -L 1 -P "$JOBS" env FOLDER="$folder" OBJECTS="$objects" COMMAND="$*" sh -c '
        object="$OBJECTS/$(printf %s "$1" | tr / _).o"
        source="$1"
        shift
        $COMMAND "$@" -c "$FOLDER/$source" -o "$object" 2>"$object.log" && exit
        echo "== $source did not compile" >>"$object.log"
        mv "$object.log" "$object.failed"
        exit 1
    ' sh || failed=yes
    find "$objects" -name '*.log' -exec cat {} +
    find "$objects" -name '*.failed' -exec cat {} +
    [ -z "$failed" ]
}

echo "== compiling libtommath"
(cd "$TOMMATH" && ls bn*.c) | compile_all "$TOMMATH" "$BUILD/tommath" "$CC" -O2 -Wall -I"$TOMMATH"
x86_64-w64-mingw32-ar rcs "$BUILD/libtommath.a" "$BUILD"/tommath/*.o

# Some sources name Windows headers with capitals, which the mingw-w64
# headers (on a case-sensitive file system) do not have: forwarding headers
# under those names, searched after every other folder.
mkdir -p "$BUILD/wincase"
for header in Windows.h:windows.h WinSock2.h:winsock2.h Winsock2.h:winsock2.h Ws2tcpip.h:ws2tcpip.h \
    Wspiapi.h:wspiapi.h Security.h:security.h; do
    echo "#include <${header#*:}>" >"$BUILD/wincase/${header%%:*}"
done
# ICU's headers are the same on every system (unicode_util.cpp loads ICU's
# DLLs at run time): a copy of them alone, so that no other Linux header is
# on the Windows include path.
mkdir -p "$BUILD/icu"
cp -r /usr/include/unicode "$BUILD/icu/"

# fbclient.dll is Firebird's yvalve project with the static libraries common
# and remote linked in: their MSVC projects list its sources.
fbclient_sources() {
    for project in common remote yvalve; do
        sed -n 's/.*<ClCompile Include="\.\.\\\.\.\\\.\.\\\([^"]*\)".*/\1/p' \
            "$FB/builds/win32/msvc14/$project.vcxproj"
    done | tr '\\' / | sed 's|^src/common/CRC32C\.cpp$|& -msse4.2|'
}
# The flags of Firebird's MSVC projects and its mingw makefiles
# (builds/posix/prefix.mingw), less -Dlint, which clashes with a variable of
# that name in src/common/utils.cpp. CRC32C.cpp holds the SSE 4.2 version of
# the checksum, which runs only where the processor has it.
FB_FLAGS="-DWIN32 -DNDEBUG -D_LIB -DSUPERSERVER -DMINGW -DWIN32_LEAN_AND_MEAN -D_CRT_SECURE_NO_WARNINGS
-I$FB/src/include -I$FB/src/include/gen -I$BUILD/icu -I$TOMMATH -idirafter $BUILD/wincase
-O2 -std=gnu++03 -fno-delete-null-pointer-checks -mthreads -fmessage-length=0 -Wall -Wno-unused-variable
-Wno-sign-compare -Wno-parentheses -Wno-switch -Wno-unknown-pragmas -Wno-non-virtual-dtor
-Wno-deprecated-declarations"
echo "== compiling fbclient"
# shellcheck disable=SC2086
fbclient_sources | compile_all "$FB" "$BUILD/fbclient" "$CXX" $FB_FLAGS

# The DLL's version resource. Firebird's src/jrd/version.rc is the one of all
# its programs (a program, "Firebird SQL Server", with no file name), so the
# DLL gets one of its own, with the version numbers of Firebird's
# src/jrd/build_no.h.
cat >"$BUILD/fbclient.rc" <<'EOF'
#include <winver.h>
#include "jrd/build_no.h"

VS_VERSION_INFO VERSIONINFO
FILEVERSION     FILE_VER_NUMBER
PRODUCTVERSION  FILE_VER_NUMBER
FILEFLAGSMASK   VS_FFI_FILEFLAGSMASK
FILEFLAGS       0
FILEOS          VOS_NT_WINDOWS32
FILETYPE        VFT_DLL
FILESUBTYPE     VFT2_UNKNOWN
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "CompanyName", "Firebird Project"
      VALUE "FileDescription", "Firebird client library"
      VALUE "FileVersion", FILE_VER_STRING
      VALUE "InternalName", "fbclient"
      VALUE "LegalCopyright", "All Copyright (c) retained by individual contributors - original code Copyright (c) 2000 Inprise Corporation"
      VALUE "OriginalFilename", "fbclient.dll"
      VALUE "ProductName", "Firebird"
      VALUE "ProductVersion", PRODUCT_VER_STRING
      VALUE "SpecialBuild", FB_BUILD_SUFFIX
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1252
  END
END
EOF
x86_64-w64-mingw32-windres -I"$FB/src" -i "$BUILD/fbclient.rc" -o "$BUILD/fbclient-rc.o"

# firebird.def names the exported functions. -static links libstdc++,
# libgcc and winpthreads into the DLL; -s strips it.
echo "== linking fbclient.dll"
"$CXX" -shared -static -mthreads -o "$BUILD/fbclient.dll" "$FB/builds/win32/defs/firebird.def" \
    "$BUILD"/fbclient/*.o "$BUILD/fbclient-rc.o" "$BUILD/libtommath.a" \
    -Wl,--enable-stdcall-fixup -Wl,--out-implib,"$BUILD/libfbclient.dll.a" -Wl,-s \
    -lws2_32 -lmpr -lole32 -ladvapi32 -luser32 -lshell32

mkdir -p "$PREFIX/bin" "$PREFIX/lib"
cp "$BUILD/fbclient.dll" "$PREFIX/bin/"
cp "$BUILD/libfbclient.dll.a" "$PREFIX/lib/"
rm -rf "$BUILD"
echo "== fbclient.dll installed into $PREFIX/bin"
