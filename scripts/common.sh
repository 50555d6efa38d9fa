#!/bin/bash
# Shared by run.sh and test.sh: Debian packages, configure and build.
# Source it; it defines functions only (and QZ_ROOT, QZ_BUILD).

QZ_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QZ_BUILD="${QZ_BUILD:-$QZ_ROOT/build}"

QZ_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev qt6-translations-l10n
    libqt6sql6-sqlite libqt6sql6-psql
    libxlsxwriter-dev libfreexl-dev libminizip-dev libsqlite3-dev libpq-dev sqlite3
    postgresql postgresql-client xvfb xauth fonts-noto-cjk imagemagick poppler-utils dpkg-dev cmark-gfm
)

qz_log() { echo "== $*" >&2; }

# Installs what is missing; asks apt only when something is.
qz_install() {
    local missing=() p
    for p in "${QZ_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    qz_log "installing ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures build/ on first use (later runs reuse it) and builds everything.
qz_build() {
    if [ ! -f "$QZ_BUILD/CMakeCache.txt" ]; then
        qz_log "configuring $QZ_BUILD"
        cmake -S "$QZ_ROOT" -B "$QZ_BUILD" -G Ninja
    fi
    qz_log "building"
    cmake --build "$QZ_BUILD" -j"$(nproc)"
}
