#!/bin/bash
# Shared by run.sh and test.sh: Debian packages, configure and build, a throwaway PostgreSQL.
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

# Starts a throwaway PostgreSQL cluster in a new folder ${TMPDIR:-/tmp}/$1.XXXXXX on the first
# free loopback port from $2 to $3; further arguments are server options (-c name=value).
# Sets pg_bin, pg_dir, pg_user, pg_port and as_pg (the prefix that runs the server's programs);
# the caller's EXIT trap calls qz_stop_pg, which stops it and removes the folder. With QZ_PG_KEEP
# set the cluster lives in that folder instead, made when missing and kept when stopped.
qz_start_pg() {
    local name="$1" first="$2" last="$3" port
    shift 3
    pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
    [ -x "$pg_bin/initdb" ] || { echo "PostgreSQL server programs not found" >&2; exit 1; }
    if [ -n "${QZ_PG_KEEP:-}" ]; then
        pg_dir="$QZ_PG_KEEP"
        mkdir -p "$pg_dir"
    else
        pg_dir="$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")"
    fi
    as_pg=()
    if [ "$(id -u)" -eq 0 ]; then
        # the server refuses to run as root
        chown postgres: "$pg_dir"
        as_pg=(runuser -u postgres --)
    fi
    pg_user="$(if [ ${#as_pg[@]} -gt 0 ]; then echo postgres; else id -un; fi)"
    qz_log "starting a PostgreSQL cluster in $pg_dir"
    if [ ! -f "$pg_dir/data/PG_VERSION" ]; then
        "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U "$pg_user" -E UTF8 \
            --locale=C >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log" >&2; exit 1; }
    fi
    pg_port=""
    for port in $(seq "$first" "$last"); do
        ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || continue
        if "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
            -o "-p $port -k $pg_dir -c listen_addresses=127.0.0.1 $*" start >/dev/null; then
            pg_port="$port"
            break
        fi
    done
    if [ -z "$pg_port" ]; then
        echo "could not start PostgreSQL:" >&2
        cat "$pg_dir/server.log" >&2 || true
        exit 1
    fi
}

qz_stop_pg() {
    if [ -n "${pg_port:-}" ]; then
        "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    if [ -n "${pg_dir:-}" ] && [ -z "${QZ_PG_KEEP:-}" ]; then
        rm -rf "$pg_dir"
    fi
}
