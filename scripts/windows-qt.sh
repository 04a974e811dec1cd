#!/bin/sh
# Builds Qt 6 for 64-bit Windows from Debian's source package qt6-base and
# installs it into the Windows cache's folder for Qt, $CACHE/qt6 (CACHE:
# $QUILMORA_WINDOWS_CACHE, by default ${XDG_CACHE_HOME:-$HOME/.cache}/
# quilmora-windows), where cmake/mingw-w64-x86_64.cmake finds it. Qt has a
# folder of its own beside the other libraries' prefix, so that a rebuild
# starts from an empty folder and never mixes with them.
#
# The source is taken at the version of the installed qt6-base-dev-tools:
# the Windows build runs that package's moc, rcc and uic, which must be of
# the same Qt. Built: Core, Gui, Widgets and Test as DLLs (docs/windows.md
# says why shared), the platform plugins windows, offscreen and minimal, the
# windowsvista style and the ico image format, with Qt's own copies of zlib,
# pcre2, libpng, freetype and harfbuzz.
#
# The build runs at the lowest priority, so that it can run beside the test
# suites, with $QUILMORA_WINDOWS_JOBS jobs (by default one per processor).
# Its output goes to $CACHE/build/qt6.log, whose end is shown when a step
# fails. The build folder and the source are deleted once Qt is installed:
# nothing uses them again, a rebuild starts from the source package.
#
# scripts/windows-deps.sh runs this script when Qt is missing or was built
# otherwise, holding the cache's lock; run on its own, it takes no lock.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${QUILMORA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quilmora-windows}"
QT_PREFIX="$CACHE/qt6"
BUILD="$CACHE/build/qt6"
LOG="$CACHE/build/qt6.log"
JOBS="${QUILMORA_WINDOWS_JOBS:-$(nproc)}"

. "$ROOT/scripts/lib/debian-source.sh"

# step COMMAND...: runs COMMAND at the lowest priority, its output added to
# the log; stops the script with the log's end when it fails.
step() {
    nice -n 19 "$@" >>"$LOG" 2>&1 || {
        tail -n 40 "$LOG" >&2
        echo "windows-qt: failed: $*; the whole log is $LOG" >&2
        exit 1
    }
}

# Only the modules the programs use (Core, Gui, Widgets, Test; no network,
# SQL, XML, D-Bus, printing, concurrent), neither examples nor Qt's own
# tests. The gif and jpeg image formats are left out: the programs show PNG
# (built into Gui) and ICO images only.
OPTIONS="-DBUILD_SHARED_LIBS=ON
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
-DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF
-DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
-DFEATURE_gif=OFF -DFEATURE_jpeg=OFF -DFEATURE_system_jpeg=OFF"
# No graphics API but GDI and Direct3D through the Windows platform plugin:
# FEATURE_opengl=OFF alone leaves Qt's dynamic OpenGL on, INPUT_opengl=no
# turns it off.
OPTIONS="$OPTIONS -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF"
# No library of the Linux system may slip in: no pkg-config, and Qt's own
# copies of the libraries it would otherwise look for on the system.
OPTIONS="$OPTIONS -DFEATURE_pkg_config=OFF
-DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
-DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
-DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
-DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_fontconfig=OFF"
# Debian's +dfsg source has no src/3rdparty/wintab, whose <wintab.h> the
# tablet support includes, and mingw has none either.
OPTIONS="$OPTIONS -DFEATURE_tabletevent=OFF"
# Only the direct2d platform plugin is left out. FEATURE_direct2d=OFF would
# also leave out Gui's DirectWrite font database, which the Windows platform
# plugin uses: linking against it would then fail.
OPTIONS="$OPTIONS -DFEATURE_direct2d1_1=OFF"
# Qt's configure step would otherwise look for windeployqt among the host
# tools, which Debian's do not have, and stop; the project's build copies
# the DLLs beside the programs itself.
OPTIONS="$OPTIONS -DFEATURE_windeployqt=OFF -DFEATURE_androiddeployqt=OFF"
# Widgets and Gui parts no window of the programs uses: the graphics view,
# the file, colour and font dialogs, the wizard, the MDI area, a few rare
# widgets, the undo framework, PDF and the ODF and Markdown text formats
# (about an eighth of Qt's build). The date field's calendar popup, the
# message boxes and the table view stay.
OPTIONS="$OPTIONS -DFEATURE_graphicsview=OFF -DFEATURE_filedialog=OFF -DFEATURE_colordialog=OFF
-DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF
-DFEATURE_fontcombobox=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_splashscreen=OFF -DFEATURE_columnview=OFF
-DFEATURE_undoview=OFF -DFEATURE_undogroup=OFF -DFEATURE_undostack=OFF -DFEATURE_undocommand=OFF -DFEATURE_pdf=OFF
-DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF"

mkdir -p "$CACHE/build"
: >"$LOG"
version="$(package_version qt6-base-dev-tools)"
echo "windows-qt: building Qt for Windows from Debian's qt6-base $version ($JOBS jobs, log: $LOG)"
source="$(fetch_source qt6-base "$version")"

# The old Qt goes first: the project's toolchain file searches its folder,
# and Qt's configure step must not find a Qt there. Its stamp in
# scripts/windows-deps.sh goes with it, so that a build that does not end
# is made again.
rm -rf "$BUILD" "$QT_PREFIX" "$CACHE/stamps/qt6"
# The project's toolchain file, which also names the host tools
# (QT_HOST_PATH).
# shellcheck disable=SC2086
step cmake -G Ninja -S "$source" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DQUILMORA_WINDOWS_PREFIX="$CACHE/prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
    $OPTIONS
step cmake --build "$BUILD" --parallel "$JOBS"
# The DLLs without their symbol tables, which no program needs.
step cmake --install "$BUILD" --strip
rm -rf "$BUILD" "$(dirname "$source")"
echo "windows-qt: Qt for Windows installed into $QT_PREFIX ($(du -sh "$QT_PREFIX" | cut -f1))"
