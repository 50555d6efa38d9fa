#!/bin/bash
# Runs the benchmarks on a demo database and prints their BENCH lines (progress on stderr).
#   bash bench/run.sh [--engine sqlite|pg|both] [--bills N] [--bench NAME,...] [--keep-server]
#                     [--lines FILE] [--report FILE.md]
# --bench runs only the named programs (sales,salewin,... of bench/NAME_bench.cpp); --lines also
# writes the BENCH lines to FILE (bench/compare.sh sets two such files side by side); --report
# writes the figures as a Markdown table (see bench/report.sh).
# The file-engine demo database is kept in $QZ_BUILD/bench-data and made with
# `qzsale-cli demo` when missing; the server engine gets a throwaway PostgreSQL cluster, made,
# filled and removed on every run, unless --keep-server keeps the cluster and its demo database
# in $QZ_BUILD/bench-data/pg for the next run (a million bills take minutes to make).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

engine=both
bills=100000
report=""
only=""
keep_server=0
lines_out=""
while [ $# -gt 0 ]; do
    case "$1" in
        --engine) engine="${2:-}"; shift 2 ;;
        --engine=*) engine="${1#*=}"; shift ;;
        --bills) bills="${2:-}"; shift 2 ;;
        --bills=*) bills="${1#*=}"; shift ;;
        --bench) only="${2:-}"; shift 2 ;;
        --bench=*) only="${1#*=}"; shift ;;
        --keep-server) keep_server=1; shift ;;
        --lines) lines_out="${2:-}"; shift 2 ;;
        --lines=*) lines_out="${1#*=}"; shift ;;
        --report) report="${2:-}"; shift 2 ;;
        --report=*) report="${1#*=}"; shift ;;
        -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
case "$engine" in sqlite|pg|both) ;; *) echo "run.sh: --engine sqlite|pg|both" >&2; exit 2 ;; esac
[[ "$bills" =~ ^[0-9]+$ ]] && [ "$bills" -gt 0 ] || { echo "run.sh: --bills needs a number" >&2; exit 2; }

# master data grows with the bills, as in a real company
clients=$(( bills / 50 > 200 ? bills / 50 : 200 ))
goods=$(( bills * 3 / 100 > 500 ? bills * 3 / 100 : 500 ))
demo_args=(demo --bills "$bills" --clients "$clients" --goods "$goods" --seed 1)

if [ ! -f "$QZ_BUILD/CMakeCache.txt" ]; then
    qz_log "configuring $QZ_BUILD"
    cmake -S "$QZ_ROOT" -B "$QZ_BUILD" -G Ninja >&2
fi
# every bench/<name>_bench.cpp is the program bench_<name>
bench_names=()
for src in "$QZ_ROOT"/bench/*_bench.cpp; do
    n="$(basename "$src" _bench.cpp)"
    if [ -n "$only" ] && [[ ",$only," != *",$n,"* ]]; then
        continue
    fi
    bench_names+=("bench_$n")
done
[ ${#bench_names[@]} -gt 0 ] || { echo "run.sh: no benchmark named $only" >&2; exit 2; }
qz_log "building the benchmarks"
cmake --build "$QZ_BUILD" -j"$(nproc)" --target qzsale-cli "${bench_names[@]}" >&2

cli="$QZ_BUILD/qzsale-cli"
benches=()
for n in "${bench_names[@]}"; do
    benches+=("$QZ_BUILD/bench/$n")
done
lines="$(mktemp)"
trap 'rm -f "$lines"' EXIT

run_benches() { # engine, then environment assignments
    local e="$1"
    shift
    for b in "${benches[@]}"; do
        qz_log "$(basename "$b") on $e"
        env "$@" QZ_BENCH_ENGINE="$e" "$b" | grep '^BENCH' | tee -a "$lines" ||
            { echo "$(basename "$b") failed" >&2; exit 1; }
    done
}

if [ "$engine" = sqlite ] || [ "$engine" = both ]; then
    data="$QZ_BUILD/bench-data"
    mkdir -p "$data"
    db="$data/demo-$bills.db"
    if [ ! -f "$db" ]; then
        qz_log "making $db"
        "$cli" --db "$db.part" "${demo_args[@]}" >&2
        mv "$db.part" "$db"
        rm -f "$db.part-wal" "$db.part-shm"
    fi
    run_benches sqlite QZ_BENCH_DB="$db"
fi

if [ "$engine" = pg ] || [ "$engine" = both ]; then
    trap 'qz_stop_pg; rm -f "$lines"' EXIT
    if [ "$keep_server" = 1 ]; then
        export QZ_PG_KEEP="$QZ_BUILD/bench-data/pg"
    fi
    qz_start_pg qzbench 55490 55540
    pg_db="qzbench_$bills"
    on_pg() { "${as_pg[@]}" psql -h 127.0.0.1 -p "$pg_port" -U "$pg_user" -d postgres -qtAc "$1"; }
    if [ "$(on_pg "select 1 from pg_database where datname='$pg_db'")" != 1 ]; then
        # made under another name and renamed when complete: a broken-off run makes it again
        on_pg "drop database if exists ${pg_db}_part" >/dev/null
        "${as_pg[@]}" "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U "$pg_user" -T template0 \
            -E UTF8 --lc-collate=C --lc-ctype=C "${pg_db}_part"
        qz_log "making the demo database on 127.0.0.1:$pg_port"
        "$cli" --server 127.0.0.1 --port "$pg_port" --user "$pg_user" --database "${pg_db}_part" \
            "${demo_args[@]}" >&2
        on_pg "alter database ${pg_db}_part rename to $pg_db" >/dev/null
    fi
    run_benches pg QZ_PG_HOST=127.0.0.1 QZ_PG_PORT="$pg_port" QZ_PG_USER="$pg_user" \
        QZ_PG_PASSWORD= QZ_PG_DATABASE="$pg_db"
fi

if [ -n "$lines_out" ]; then
    cp "$lines" "$lines_out"
    qz_log "wrote $lines_out"
fi
if [ -n "$report" ]; then
    bash "$QZ_ROOT/bench/report.sh" "$bills" "$clients" "$goods" <"$lines" >"$report"
    qz_log "wrote $report"
fi
