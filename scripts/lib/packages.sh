# The Debian packages each tier of the scripts needs, in one place. Sourced by
# scripts/install-deps.sh; each tier holds the one before it where it says so.

# The run command (scripts/run-demo.sh): builds quilmora-sync and the test
# service, makes the demo ERP database with the embedded engine (isql-fb) and
# summarises the run (jq).
PACKAGES_RUN="
build-essential cmake pkg-config ca-certificates
firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
jq
"

# The fast tier (scripts/test-fast.sh): the run tier, the test frameworks and
# the Firebird server the component tests talk to.
PACKAGES_FAST="$PACKAGES_RUN
libgtest-dev libgmock-dev googletest
firebird3.0-server procps util-linux
"

# The Windows cross build and its tests under Wine (scripts/windows-tests.sh):
# the compilers, Wine, and what scripts/windows-deps.sh builds the Windows
# libraries from Debian's source packages with; Qt for Windows runs the host
# tools and CMake files of Debian's Qt of the same version; the setup is made
# by makensis and signed by osslsigncode with openssl's throwaway certificate.
PACKAGES_WINDOWS="
build-essential cmake pkg-config ca-certificates
g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
wine wine64 fonts-wine
debian-archive-keyring dpkg-dev util-linux patch make
libz-mingw-w64-dev libicu-dev firebird3.0-utils firebird3.0-server-core
firebird-dev nlohmann-json3-dev libcpp-httplib-dev googletest libcurl4-openssl-dev
qt6-base-dev qt6-base-dev-tools ninja-build
nsis osslsigncode openssl
"

# Everything (scripts/test.sh, scripts/screenshots.sh): the fast tier, the
# Windows tier, the window programs and their screenshots under Xvfb, the
# benchmarks, the clock tests (faketime), the Debian package's test, and the
# sanitizer and fuzz builds (clang).
PACKAGES_ALL="$PACKAGES_FAST $PACKAGES_WINDOWS
libbenchmark-dev faketime
qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
xvfb xauth trayer openbox xdotool imagemagick
adduser systemd time git
clang-14 libclang-rt-14-dev llvm-14
"
