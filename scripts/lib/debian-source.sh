# Debian's source packages, fetched with apt-get over a sources list, state
# and cache of the Windows cache's own ($CACHE/apt): the system's apt setup is
# never touched. Sourced by scripts/windows-deps.sh and the scripts that build
# one library of the Windows cache; needs CACHE set.

# package_version PACKAGE: the installed version of PACKAGE.
package_version() { dpkg-query -W -f='${Version}' "$1"; }

# apt-get over its own deb-src lines of bookworm, its updates and
# its security updates.
APT_DIR="$CACHE/apt"
apt_private() {
    apt-get -q -o Dir::Etc::sourcelist="$APT_DIR/sources.list" -o Dir::Etc::sourceparts=- \
        -o Dir::State="$APT_DIR/state" -o Dir::State::status="$APT_DIR/state/status" \
        -o Dir::Cache="$APT_DIR/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}
apt_ready=""
prepare_apt() {
    [ -n "$apt_ready" ] && return
    mkdir -p "$APT_DIR/state/lists/partial" "$APT_DIR/cache/archives/partial"
    touch "$APT_DIR/state/status"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$APT_DIR/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
    apt_private update >/dev/null
    apt_ready=yes
}

# fetch_source PACKAGE VERSION: unpacks Debian's source package PACKAGE (at
# VERSION when the archive has it, else its newest version) into a fresh
# folder and prints that folder.
fetch_source() {
    prepare_apt
    folder="$CACHE/src/$1"
    rm -rf "$folder"
    mkdir -p "$folder"
    if ! (cd "$folder" && apt_private source "$1=$2" >/dev/null 2>&1); then
        echo "windows-deps: the archive no longer has $1 $2; taking its newest version" >&2
        (cd "$folder" && apt_private source "$1" >/dev/null)
    fi
    find "$folder" -mindepth 1 -maxdepth 1 -type d
}

