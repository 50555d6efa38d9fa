#!/bin/bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on a loopback port
# for the server-engine tests, runs every test with CTest and stops the cluster again.
#   bash scripts/test.sh [ctest arguments...]      e.g. -R data_ to run some programs only
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qz_install
qz_build

trap qz_stop_pg EXIT
qz_start_pg qzpg 55432 55482 -c fsync=off
qz_log "PostgreSQL on 127.0.0.1:$pg_port"

export QZ_PG_HOST=127.0.0.1 QZ_PG_PORT="$pg_port" QZ_PG_USER="$pg_user" QZ_PG_PASSWORD=
export QT_QPA_PLATFORM=offscreen LANG="${LANG:-C.UTF-8}"

# a hanging test program is stopped instead of holding up the whole run
status=0
ctest --test-dir "$QZ_BUILD" --output-on-failure --timeout "${QZ_TEST_TIMEOUT:-600}" "$@" ||
    status=$?
exit "$status"
