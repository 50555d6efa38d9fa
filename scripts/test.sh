#!/bin/bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on a loopback port
# for the server-engine tests, runs every test with CTest and stops the cluster again.
#   bash scripts/test.sh [ctest arguments...]      e.g. -R data_ to run some programs only
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qz_install
qz_build

pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
[ -x "$pg_bin/initdb" ] || { echo "PostgreSQL server programs not found" >&2; exit 1; }

pg_dir="$(mktemp -d "${TMPDIR:-/tmp}/qzpg.XXXXXX")"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
    # the server refuses to run as root
    chown postgres: "$pg_dir"
    as_pg=(runuser -u postgres --)
fi
pg_user="$(if [ ${#as_pg[@]} -gt 0 ]; then echo postgres; else id -un; fi)"
pg_started=0

stop_pg() {
    if [ "$pg_started" = 1 ]; then
        "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$pg_dir"
}
trap stop_pg EXIT

qz_log "starting a PostgreSQL cluster in $pg_dir"
"${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U "$pg_user" -E UTF8 --locale=C \
    >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log" >&2; exit 1; }

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
pg_port=""
for port in $(seq 55432 55482); do
    port_free "$port" || continue
    if "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
        -o "-p $port -k $pg_dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null; then
        pg_port="$port"
        pg_started=1
        break
    fi
done
if [ -z "$pg_port" ]; then
    echo "could not start PostgreSQL:" >&2
    cat "$pg_dir/server.log" >&2 || true
    exit 1
fi
qz_log "PostgreSQL on 127.0.0.1:$pg_port"

export QZ_PG_HOST=127.0.0.1 QZ_PG_PORT="$pg_port" QZ_PG_USER="$pg_user" QZ_PG_PASSWORD=
export QT_QPA_PLATFORM=offscreen LANG="${LANG:-C.UTF-8}"

# a hanging test program is stopped instead of holding up the whole run
status=0
ctest --test-dir "$QZ_BUILD" --output-on-failure --timeout "${QZ_TEST_TIMEOUT:-600}" "$@" ||
    status=$?
exit "$status"
